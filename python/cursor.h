// Cursor: one read of a result's rows, in batches (RowBatch). The first
// batch is small and read on the caller's thread, so that a look at the
// first records costs little; the later ones are read ahead by threads of
// the cursor's own, a couple of batches each at most, so that the engine
// reads while Python makes the records of the batch before. A large plain
// scan is read by two such lanes, each its own recordset over the table,
// taking the batches in turns and moving past the other's rows unread; the
// batches reach the caller in their order all the same.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "python/open_result.h"
#include "python/row_batch.h"

namespace trasdll_py {

class Cursor {
 public:
  // Opens the result once more for a second lane (throws EngineError); empty
  // when the result is not a plain scan.
  using Reopen = std::function<std::unique_ptr<OpenResult>()>;

  Cursor(std::unique_ptr<OpenResult> open, bool deleted, Reopen reopen);
  ~Cursor();
  Cursor(const Cursor&) = delete;
  Cursor& operator=(const Cursor&) = delete;

  // Exchanges batch (whose storage is reused) for the next batch of rows.
  // The caller must not hold Python's lock. False when the cursor was
  // closed.
  bool Read(RowBatch& batch);
  // Ends the read: stops the lanes and closes their recordsets.
  void Close();

 private:
  struct Lane {
    std::unique_ptr<OpenResult> open;
    std::unique_ptr<RowReader> reader;
    std::thread thread;
    std::deque<RowBatch> ready;  // this lane's batches, in order
    bool ended = false;          // its last batch is in ready (or taken)
    std::size_t at = 0;          // it has moved past (or read) the batches before this one
  };
  // The rows of batch k.
  std::size_t RowsOf(std::size_t k) const;
  void StartLanes();
  void ReadAhead(Lane& lane, std::size_t first);  // a lane's thread, from batch `first` on
  void FillLaneBatch(Lane& lane, std::size_t k, RowBatch& batch);
  Lane& LaneOf(std::size_t k) { return *lanes_[k % lanes_.size()]; }

  std::mutex mutex_;  // guards what follows; each lane's thread alone reads its recordset while it runs
  std::condition_variable changed_;
  std::vector<std::unique_ptr<Lane>> lanes_;
  std::vector<RowBatch> spare_;  // storage handed back
  Reopen reopen_;
  bool deleted_;
  std::size_t batch_rows_ = 0;  // of every batch after the first
  std::size_t next_ = 0;  // the batch the caller gets next
  bool stop_ = false;
};

}  // namespace trasdll_py
