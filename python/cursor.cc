#include "python/cursor.h"

#include <algorithm>
#include <string>
#include <utility>

#include "platform/afx/exception.h"
#include "platform/afx/file_system.h"
#include "platform/afx/threads.h"
#include "platform/dao/dao_recordset.h"
#include "python/engine_failure.h"

namespace trasdll_py {
namespace {

constexpr std::size_t kFirstBatchRows = 64;
constexpr std::size_t kBatchRows = 2048;
// At most so many values a batch, whatever the table's width (a table of
// 2,000 fields takes batches of 16 rows).
constexpr std::size_t kBatchValues = 32768;
constexpr std::size_t kBatchBytes = 4 << 20;
constexpr std::size_t kBatchesAhead = 2;  // per lane
// A scan of at least this many records takes a second lane, where the
// machine has the processors for it (the caller's thread is busy too).
constexpr unsigned long kTwoLaneRecords = 65536;
constexpr unsigned kTwoLaneCores = 4;

// A failure that is no engine error (memory, a thread's resources) as the
// batch's failure, so that it reaches the caller in order.
void FailBatch(RowBatch& batch, const char* what) {
  batch.failed = true;
  batch.end = true;
  batch.failure = EngineFailure();
  batch.failure.description = std::string("reading the table failed: ") + what;
}

// Moves past `rows` rows of rs (or to its end); a failure of the engine
// (a table cut short) is the batch's.
void Skip(CDaoRecordset& rs, std::size_t rows, RowBatch& batch) {
  try {
    for (std::size_t i = 0; i < rows && !rs.IsEOF(); ++i) rs.MoveNext();
  } catch (CException* e) {
    batch.failed = true;
    batch.end = true;
    batch.failure = FailureOf(e);
  }
}

}  // namespace

Cursor::Cursor(std::unique_ptr<OpenResult> open, bool deleted, Reopen reopen)
    : reopen_(std::move(reopen)), deleted_(deleted) {
  const std::size_t columns = std::max<std::size_t>(1, open->facts().columns.size());
  batch_rows_ = std::max<std::size_t>(1, std::min(kBatchRows, kBatchValues / columns));
  auto lane = std::make_unique<Lane>();
  lane->reader = std::make_unique<RowReader>(open->recordset(), open->facts().columns, deleted);
  lane->open = std::move(open);
  lanes_.push_back(std::move(lane));
}

Cursor::~Cursor() { Close(); }

std::size_t Cursor::RowsOf(std::size_t k) const {
  return k == 0 ? std::min(kFirstBatchRows, batch_rows_) : batch_rows_;
}

bool Cursor::Read(RowBatch& batch) {
  std::unique_lock<std::mutex> lock(mutex_);
  if (stop_ || !lanes_[0]->open) return false;
  if (next_ == 0) {
    // The first batch here; the rest ahead, when there is more.
    lanes_[0]->reader->Fill(batch, RowsOf(0), kBatchBytes);
    lanes_[0]->at = 1;
    ++next_;
    if (batch.end) {
      lanes_[0]->ended = true;
    } else {
      StartLanes();
    }
    return true;
  }
  Lane& lane = LaneOf(next_);
  if (!lane.thread.joinable() && !lane.ended) {
    // A lane that no thread could be started for is read here.
    FillLaneBatch(lane, next_, batch);
    lane.ended = batch.end;
    ++next_;
    return true;
  }
  changed_.wait(lock, [&] { return !lane.ready.empty() || stop_ || lane.ended; });
  if (stop_) return false;
  if (lane.ready.empty()) {
    batch.Clear();  // past the last batch: no rows
    batch.end = true;
    return true;
  }
  spare_.push_back(std::move(batch));
  batch = std::move(lane.ready.front());
  lane.ready.pop_front();
  ++next_;
  changed_.notify_all();
  return true;
}

// Called with mutex_ held, after the first batch. The threads start
// through the file layer's Env, which may have none to spare: a lane
// without one is read on the caller's thread.
void Cursor::StartLanes() {
  const OpenResult& first = *lanes_[0]->open;
  if (reopen_ && first.facts().stored_records >= kTwoLaneRecords &&
      afx::UsableThreads(kTwoLaneCores) >= kTwoLaneCores) {
    try {
      auto lane = std::make_unique<Lane>();
      lane->open = reopen_();
      lane->reader = std::make_unique<RowReader>(lane->open->recordset(), lane->open->facts().columns, deleted_);
      lanes_.push_back(std::move(lane));
    } catch (const EngineError&) {
      // The first lane reads it all, as it can.
    }
  }
  for (std::size_t l = 0; l < lanes_.size(); ++l) {
    Lane* lane = lanes_[l].get();
    afx::fs::CurrentEnv()->StartThread([this, lane, l] { ReadAhead(*lane, l == 0 ? lanes_.size() : l); },
                                       &lane->thread);
  }
}

// Moves lane past the batches before k that are another lane's, and reads
// batch k into batch. Called without mutex_ by the lane's thread, with it
// on the caller's.
void Cursor::FillLaneBatch(Lane& lane, std::size_t k, RowBatch& batch) {
  batch.Clear();
  std::size_t skip = 0;
  for (; lane.at < k; ++lane.at) skip += RowsOf(lane.at);
  try {
    Skip(lane.open->recordset(), skip, batch);
    if (!batch.failed) lane.reader->Fill(batch, RowsOf(k), kBatchBytes);
  } catch (const std::exception& e) {
    FailBatch(batch, e.what());
  }
  lane.at = k + 1;
}

void Cursor::ReadAhead(Lane& lane, std::size_t first) {
  std::unique_lock<std::mutex> lock(mutex_);
  const std::size_t step = lanes_.size();
  for (std::size_t k = first; !stop_ && !lane.ended; k += step) {
    changed_.wait(lock, [&] { return stop_ || lane.ready.size() < kBatchesAhead; });
    if (stop_) break;
    RowBatch batch;
    if (!spare_.empty()) {
      batch = std::move(spare_.back());
      spare_.pop_back();
    }
    lock.unlock();
    FillLaneBatch(lane, k, batch);
    lock.lock();
    lane.ended = batch.end;
    lane.ready.push_back(std::move(batch));
    changed_.notify_all();
  }
}

void Cursor::Close() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  changed_.notify_all();
  for (const std::unique_ptr<Lane>& lane : lanes_) {
    if (lane->thread.joinable()) lane->thread.join();
  }
  std::lock_guard<std::mutex> lock(mutex_);
  for (const std::unique_ptr<Lane>& lane : lanes_) {
    lane->ready.clear();
    lane->reader.reset();
    lane->open.reset();
  }
  spare_.clear();
}

}  // namespace trasdll_py
