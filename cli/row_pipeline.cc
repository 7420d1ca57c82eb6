/*
 * Splits table output between two threads: the caller fills current_ and Submit queues it, while
 * Work converts the variants and passes the rows to the writer in queue order. Batches return
 * through free_ for reuse, and mutex_ guards the queue, the free list and the flags. Finish sends
 * the last partial batch and raises a writer failure; destruction alone drops whatever is still
 * queued.
 */
#include "cli/row_pipeline.h"

namespace tras_cli {

RowPipeline::RowPipeline(TableWriter& writer, std::vector<Column> columns)
    : writer_(writer),
      columns_(std::move(columns)),
      current_(std::make_unique<RowBatch>(columns_.size(), kBatchRows)) {
  worker_ = std::thread([this] { Work(); });
}

RowPipeline::~RowPipeline() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    closing_ = true;
    queued_.clear();
  }
  changed_.notify_all();
  if (worker_.joinable()) worker_.join();
}

void RowPipeline::RethrowWriterError() {
  if (error_) std::rethrow_exception(error_);
}

void RowPipeline::Submit() {
  std::unique_lock<std::mutex> lock(mutex_);
  // A worker that failed takes nothing more from the queue, so waiting for room alone could block
  // forever; error_ and stopped_ end the wait too.
  changed_.wait(lock, [this] { return queued_.size() < kMaxQueued || error_ || stopped_; });
  RethrowWriterError();
  queued_.push_back(std::move(current_));
  if (!free_.empty()) {
    current_ = std::move(free_.back());
    free_.pop_back();
  } else {
    current_ = std::make_unique<RowBatch>(columns_.size(), kBatchRows);
  }
  current_->Clear();
  lock.unlock();
  changed_.notify_all();
}

void RowPipeline::Finish() {
  if (current_->rows() > 0) Submit();
  std::unique_lock<std::mutex> lock(mutex_);
  closing_ = true;
  changed_.notify_all();
  changed_.wait(lock, [this] { return stopped_; });
  lock.unlock();
  worker_.join();
  // After the join no other thread can touch error_, so it is read without the lock.
  RethrowWriterError();
}

void RowPipeline::Work() {
  std::vector<FieldValue> values(columns_.size());
  for (;;) {
    std::unique_ptr<RowBatch> batch;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      changed_.wait(lock, [this] { return !queued_.empty() || closing_; });
      if (queued_.empty()) break;  // closing, and everything written
      batch = std::move(queued_.front());
      queued_.pop_front();
    }
    changed_.notify_all();
    try {
      for (std::size_t r = 0; r < batch->rows(); ++r) {
        const COleVariant* row = batch->Row(r);
        for (std::size_t i = 0; i < values.size(); ++i) {
          if (!FromVariant(row[i], &values[i])) ThrowUnexpectedValue(columns_[i], row[i].vt);
        }
        writer_.Row(values.data());
      }
    } catch (...) {
      // Batches go back to the caller's thread, whose destructor frees them
      // with the rest: the variants are released where they were filled.
      std::lock_guard<std::mutex> lock(mutex_);
      error_ = std::current_exception();
      free_.push_back(std::move(batch));
      break;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    // A batch returns with its old rows still in it; Submit clears it before the caller fills it
    // again.
    free_.push_back(std::move(batch));
  }
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopped_ = true;
  }
  changed_.notify_all();
}

}  // namespace tras_cli
