// RowBatch: a block of rows as the engine delivers them, one variant per
// field, filled on the engine's thread and formatted on another. The
// variants of a batch are reused from batch to batch, and a variant that
// already holds text takes the next text into the same storage, so that
// after the first few batches a dump allocates nothing per value and copies
// each text once, from the table into its variant.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/afx/ole_variant.h"

namespace tras_cli {

class RowBatch {
 public:
  RowBatch(std::size_t columns, std::size_t max_rows)
      : columns_(columns), max_rows_(max_rows), values_(columns * max_rows) {}

  // Storage for the fields of the next row (columns() variants), for the
  // caller to fill; the row belongs to the batch only once CommitRow is
  // called, so a row whose reading failed half-way is never written.
  // Precondition: !full().
  COleVariant* NextRow() { return values_.data() + columns_ * rows_; }
  void CommitRow() { ++rows_; }
  // The fields of row r (< rows()).
  const COleVariant* Row(std::size_t r) const { return values_.data() + columns_ * r; }

  bool full() const { return rows_ == max_rows_; }
  std::size_t rows() const { return rows_; }
  std::size_t columns() const { return columns_; }
  // Forgets the rows; the variants keep their storage for the next ones.
  void Clear() { rows_ = 0; }

 private:
  std::size_t columns_;
  std::size_t max_rows_;
  std::size_t rows_ = 0;
  std::vector<COleVariant> values_;
};

}  // namespace tras_cli
