// RowPipeline: the halves of a dump on threads of their own. The caller's
// thread runs the engine (the only thread that ever calls the library) and
// fills batches of rows; one formatting thread turns the batches into text
// through the TableWriter and writes it out. With a second writer (an
// export: the first checks the values, the second sends them to the
// database), each batch goes on to a thread of its own for the second once
// the first is done with it, so that both work side by side; the second
// gets only the rows the first passed. A bounded number of batches is in
// flight, each bounded by rows and by bytes (RowBatch), so memory stays the
// same whatever the table's length, width or memos: about
// (2 * kMaxQueued + 2) * kBatchBytes, plus as many times the heaviest row.
// Every row is checked whole before any of it is written, so that a value
// that cannot be written leaves no half row behind.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <cstddef>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "host/dump/row_batch.h"
#include "host/format/table_writer.h"

namespace tras_host {

class RowPipeline {
 public:
  // writer (and the stream it writes to) belong to the formatting thread
  // until Finish returns; the caller must not touch them before. label
  // names the table in messages ("KSIEGA").
  RowPipeline(TableWriter& writer, std::vector<Column> columns, std::string label = "");
  // Two writers: then gets, on a thread of its own, every row that writer
  // took without throwing, batch by batch in order.
  RowPipeline(TableWriter& writer, TableWriter& then, std::vector<Column> columns, std::string label);
  // Stops the formatting thread; rows not yet written are dropped (call
  // Finish to keep them).
  ~RowPipeline();
  RowPipeline(const RowPipeline&) = delete;
  RowPipeline& operator=(const RowPipeline&) = delete;

  // The batch being filled.
  RowBatch& Current() { return *current_; }
  // Hands the current batch over once it is full; waits while kMaxQueued
  // batches wait already. Throws what the writer threw (HostError: output
  // that cannot be written, a value that no output can hold, naming the
  // table, the field and the row) as soon as it is seen.
  void SubmitIfFull() {
    if (current_->full()) Submit();
  }
  // Hands over the last batch and waits until everything is written; throws
  // what the writer threw.
  void Finish();

  static constexpr std::size_t kBatchRows = 2048;
  static constexpr std::size_t kBatchBytes = 4 << 20;
  static constexpr std::size_t kMaxQueued = 3;

 private:
  std::unique_ptr<RowBatch> NewBatch() const;
  void Submit();
  void Work();
  void ThenWork();
  // Writes the batch's rows through writer_; returns how many it took, and
  // sets *error to what it threw, if anything.
  std::size_t WriteBatch(const RowBatch& batch, std::vector<FieldValue>& values, std::exception_ptr* error);
  void WriteThen(const RowBatch& batch, std::size_t rows, std::vector<FieldValue>& values);
  void Release(std::unique_ptr<RowBatch> batch);
  void RethrowWriterError();

  struct Handed {
    std::unique_ptr<RowBatch> batch;
    std::size_t rows;  // those the first writer took
  };

  TableWriter& writer_;
  TableWriter* then_ = nullptr;
  std::vector<Column> columns_;
  std::string label_;
  std::uint64_t rows_written_ = 0;  // by the formatting thread
  std::unique_ptr<RowBatch> current_;

  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::unique_ptr<RowBatch>> queued_;  // to be written, in order
  std::deque<Handed> handed_;                     // written by the first, for the second
  std::vector<std::unique_ptr<RowBatch>> free_;   // written, for reuse
  bool closing_ = false;
  bool stopped_ = false;  // the formatting thread has ended
  bool then_stopped_ = false;
  std::exception_ptr error_;
  std::exception_ptr then_error_;
  std::thread worker_;
  std::thread then_worker_;
};

}  // namespace tras_host
