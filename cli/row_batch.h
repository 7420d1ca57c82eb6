// RowBatch: a block of rows as the engine delivers them, one variant per
// field, filled on the engine's thread and formatted on another. The
// variants of a batch are reused from batch to batch, and a variant that
// already holds text takes the next text into the same storage, so that
// after the first few batches a dump allocates nothing per value and copies
// each text once, from the table into its variant.
//
// A batch is bounded by bytes as well as by rows, so that a wide table or
// one with large memos holds as little as a narrow one. Its weight is an
// estimate of what its rows hold: each row costs a fixed allowance (its
// variants and what its short texts take, from the fields' declared
// lengths: RowPipeline works it out), and the texts and binary values of
// memo fields, which alone can be large, also cost their measured size.
// Storage that a large memo value leaves in a variant is given back when the
// batch is cleared, so that what a variant keeps from earlier rows stays
// below kKeepBytes.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/afx/ole_variant.h"

namespace tras_cli {

// Aligned to a cache line: the engine's thread counts the rows of the batch
// it fills while the formatting thread reads those of another, and the two
// must not share a line.
class alignas(64) RowBatch {
 public:
  // A batch of rows of `columns` fields, full at max_rows rows or once its
  // weight reaches max_bytes (always room for one row, however heavy).
  // row_bytes is the allowance of every row; memo_columns are the indexes of
  // the fields whose values are measured.
  RowBatch(std::size_t columns, std::size_t row_bytes, std::vector<std::size_t> memo_columns, std::size_t max_rows,
           std::size_t max_bytes)
      : columns_(columns),
        memo_columns_(std::move(memo_columns)),
        row_bytes_(row_bytes),
        max_rows_(RowsFor(row_bytes, max_rows, max_bytes)),
        max_bytes_(max_bytes),
        values_(columns * max_rows_) {}

  // Storage for the fields of the next row (columns() variants), for the
  // caller to fill; the row belongs to the batch only once CommitRow is
  // called, so a row whose reading failed half-way is never written.
  // Precondition: !full().
  COleVariant* NextRow() { return values_.data() + columns_ * rows_; }
  void CommitRow() {
    bytes_ += row_bytes_;
    if (!memo_columns_.empty()) bytes_ += MemoBytes(NextRow());
    ++rows_;
  }
  // The fields of row r (< rows()).
  const COleVariant* Row(std::size_t r) const { return values_.data() + columns_ * r; }

  bool full() const { return rows_ == max_rows_ || bytes_ >= max_bytes_; }
  std::size_t rows() const { return rows_; }
  std::size_t columns() const { return columns_; }
  std::size_t max_rows() const { return max_rows_; }
  // The weight of the rows so far, as counted for the bound.
  std::size_t bytes() const { return bytes_; }
  // Forgets the rows; the variants keep their storage for the next ones,
  // but for memo values above kKeepBytes, whose storage is freed. Call it on
  // the thread that fills the batch.
  void Clear();

  // The most storage a memo variant keeps from one batch to the next.
  static constexpr std::size_t kKeepBytes = 256;

 private:
  static std::size_t RowsFor(std::size_t row_bytes, std::size_t max_rows, std::size_t max_bytes) {
    std::size_t rows = row_bytes == 0 ? max_rows : max_bytes / row_bytes;
    return rows < 1 ? 1 : rows > max_rows ? max_rows : rows;
  }
  // The measured size of the memo values of one row.
  std::size_t MemoBytes(const COleVariant* row) const;

  std::size_t columns_;
  std::vector<std::size_t> memo_columns_;
  std::size_t row_bytes_;
  std::size_t max_rows_;
  std::size_t max_bytes_;
  std::size_t rows_ = 0;
  std::size_t bytes_ = 0;
  std::vector<COleVariant> values_;
};

}  // namespace tras_cli
