#include "host/dump/row_pipeline.h"

#include "host/base/date_format.h"

namespace tras_host {

RowPipeline::RowPipeline(TableWriter& writer, std::vector<Column> columns, std::string label)
    : writer_(writer), columns_(std::move(columns)), label_(std::move(label)), current_(NewBatch()) {
  then_stopped_ = true;
  worker_ = std::thread([this] { Work(); });
}

RowPipeline::RowPipeline(TableWriter& writer, TableWriter& then, std::vector<Column> columns, std::string label)
    : writer_(writer), then_(&then), columns_(std::move(columns)), label_(std::move(label)), current_(NewBatch()) {
  worker_ = std::thread([this] { Work(); });
  then_worker_ = std::thread([this] { ThenWork(); });
}

std::unique_ptr<RowBatch> RowPipeline::NewBatch() const {
  std::vector<char> digits;
  std::vector<std::size_t> memo_columns;
  for (std::size_t i = 0; i < columns_.size(); ++i) {
    const Column& c = columns_[i];
    digits.push_back(c.digits());
    // Memos and anything else that may be large.
    if (c.type != 'C' && c.type != 'N' && c.type != 'F' && c.type != 'D' && c.type != 'L') memo_columns.push_back(i);
  }
  return std::make_unique<RowBatch>(std::move(digits), std::move(memo_columns), kBatchRows, kBatchBytes);
}

RowPipeline::~RowPipeline() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    closing_ = true;
    queued_.clear();
    handed_.clear();
  }
  changed_.notify_all();
  if (worker_.joinable()) worker_.join();
  if (then_worker_.joinable()) then_worker_.join();
}

// The second writer's failure first: it stopped what reached the target,
// and the first writer's refusal of a later row is no longer news.
void RowPipeline::RethrowWriterError() {
  if (then_error_) std::rethrow_exception(then_error_);
  if (error_) std::rethrow_exception(error_);
}

void RowPipeline::Submit() {
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [this] { return queued_.size() < kMaxQueued || error_ || then_error_ || stopped_; });
  // After the first writer's failure, the rows it took before it are still
  // on their way to the second: the failure is told once they are there.
  if (error_ && !then_error_) changed_.wait(lock, [this] { return then_stopped_; });
  RethrowWriterError();
  queued_.push_back(std::move(current_));
  if (!free_.empty()) {
    current_ = std::move(free_.back());
    free_.pop_back();
  } else {
    current_ = NewBatch();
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
  changed_.wait(lock, [this] { return stopped_ && then_stopped_; });
  lock.unlock();
  worker_.join();
  if (then_worker_.joinable()) then_worker_.join();
  RethrowWriterError();
}

std::size_t RowPipeline::WriteBatch(const RowBatch& batch, std::vector<FieldValue>& values, std::exception_ptr* error) {
  // Counted in a local and stored once a batch: the engine's thread reads
  // the members beside it for every row.
  std::uint64_t row_number = rows_written_;
  std::size_t taken = 0;
  try {
    batch.ForEachRow(values, [&](const FieldValue* row, VARTYPE unexpected, std::size_t field) {
      ++row_number;
      for (std::size_t i = 0; i < columns_.size(); ++i) {
        if (unexpected != VT_EMPTY && i == field) ThrowUnexpectedValue(label_, columns_[i], row_number, unexpected);
        if (row[i].kind == FieldValue::Kind::kDate && !IsWritableDate(row[i].number)) {
          ThrowBadDate(label_, columns_[i], row_number, row[i].number);
        }
      }
      writer_.Row(row);
      ++taken;
    });
    writer_.EndBatch();
  } catch (...) {
    *error = std::current_exception();
  }
  rows_written_ = row_number;
  return taken;
}

void RowPipeline::WriteThen(const RowBatch& batch, std::size_t rows, std::vector<FieldValue>& values) {
  std::size_t n = 0;
  batch.ForEachRow(values, [&](const FieldValue* row, VARTYPE, std::size_t) {
    if (n++ < rows) then_->Row(row);
  });
  then_->EndBatch();
}

// Batches go back to the caller's thread, whose destructor frees them with
// the rest: the variants are released where they were filled.
void RowPipeline::Release(std::unique_ptr<RowBatch> batch) {
  std::lock_guard<std::mutex> lock(mutex_);
  free_.push_back(std::move(batch));
}

void RowPipeline::Work() {
  std::vector<FieldValue> values(columns_.size());
  for (;;) {
    std::unique_ptr<RowBatch> batch;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      changed_.wait(lock, [this] {
        return (!queued_.empty() && (then_ == nullptr || handed_.size() < kMaxQueued)) || closing_ || then_error_;
      });
      if (queued_.empty() || then_error_) break;  // closing, and everything written; or the second failed
      batch = std::move(queued_.front());
      queued_.pop_front();
    }
    changed_.notify_all();
    std::exception_ptr error;
    const std::size_t taken = WriteBatch(*batch, values, &error);
    std::unique_lock<std::mutex> lock(mutex_);
    if (then_ != nullptr) {
      handed_.push_back({std::move(batch), taken});
    } else {
      free_.push_back(std::move(batch));
    }
    if (error) {
      error_ = error;
      break;
    }
    lock.unlock();
    changed_.notify_all();
  }
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopped_ = true;
  }
  changed_.notify_all();
}

void RowPipeline::ThenWork() {
  std::vector<FieldValue> values(columns_.size());
  for (;;) {
    Handed handed;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      changed_.wait(lock, [this] { return !handed_.empty() || stopped_; });
      if (handed_.empty()) break;  // the first writer has ended, and everything it took is written
      handed = std::move(handed_.front());
      handed_.pop_front();
    }
    changed_.notify_all();
    try {
      WriteThen(*handed.batch, handed.rows, values);
    } catch (...) {
      std::lock_guard<std::mutex> lock(mutex_);
      then_error_ = std::current_exception();
      free_.push_back(std::move(handed.batch));
      break;
    }
    Release(std::move(handed.batch));
  }
  {
    std::lock_guard<std::mutex> lock(mutex_);
    then_stopped_ = true;
  }
  changed_.notify_all();
}

}  // namespace tras_host
