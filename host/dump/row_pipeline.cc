#include "host/dump/row_pipeline.h"

#include "host/base/date_format.h"

namespace tras_host {

RowPipeline::RowPipeline(TableWriter& writer, std::vector<Column> columns, std::string label)
    : writer_(writer), columns_(std::move(columns)), label_(std::move(label)), current_(NewBatch()) {
  worker_ = std::thread([this] { Work(); });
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
  }
  changed_.notify_all();
  if (worker_.joinable()) worker_.join();
}

void RowPipeline::RethrowWriterError() {
  if (error_) std::rethrow_exception(error_);
}

void RowPipeline::Submit() {
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [this] { return queued_.size() < kMaxQueued || error_ || stopped_; });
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
  changed_.wait(lock, [this] { return stopped_; });
  lock.unlock();
  worker_.join();
  RethrowWriterError();
}

void RowPipeline::WriteBatch(const RowBatch& batch, std::vector<FieldValue>& values) {
  // Counted in a local and stored once a batch: the engine's thread reads
  // the members beside it for every row.
  std::uint64_t row_number = rows_written_;
  batch.ForEachRow(values, [&](const FieldValue* row, VARTYPE unexpected, std::size_t field) {
    ++row_number;
    for (std::size_t i = 0; i < columns_.size(); ++i) {
      if (unexpected != VT_EMPTY && i == field) ThrowUnexpectedValue(label_, columns_[i], row_number, unexpected);
      if (row[i].kind == FieldValue::Kind::kDate && !IsWritableDate(row[i].number)) {
        ThrowBadDate(label_, columns_[i], row_number, row[i].number);
      }
    }
    writer_.Row(row);
  });
  writer_.EndBatch();
  rows_written_ = row_number;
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
      WriteBatch(*batch, values);
    } catch (...) {
      // Batches go back to the caller's thread, whose destructor frees them
      // with the rest: the variants are released where they were filled.
      std::lock_guard<std::mutex> lock(mutex_);
      error_ = std::current_exception();
      free_.push_back(std::move(batch));
      break;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    free_.push_back(std::move(batch));
  }
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopped_ = true;
  }
  changed_.notify_all();
}

}  // namespace tras_host
