// ScanCursor: the rows of a recordset without WHERE or ORDER BY, which are
// the records of its table that the engine delivers (deleted ones only when
// its settings say so), in file order. They are found as the cursor reaches
// them, so memory stays at the reader's one block however long the table.
#pragma once

#include <cstdint>

#include "platform/dao/dao_cursor.h"
#include "platform/xbase/table.h"

namespace dao {

// Invariants, once First or Last has returned true:
//  - recno_ < table_.stored_record_count(), and record recno_ is delivered
//    (visible under the table's open options): it is the current row;
//  - on_row_ is true only while the reader stands on recno_. Every move
//    starts by clearing it (a move that fails or finds nothing leaves the
//    reader elsewhere or nowhere), and a successful one sets it; a read
//    seeks back to recno_ when it is false.
// Before that recno_ is 0 and on_row_ false. stored_ is the table's
// stored_record_count(), which stays as the open found it.
//
// Next and Row are inline: the recordset calls them through the final type
// for every row and every field of a scan.
class ScanCursor final : public Cursor {
 public:
  // `table` must outlive the cursor, which is its reader's only user.
  explicit ScanCursor(xbase::Table& table) : table_(table), stored_(table.stored_record_count()) {}

  bool First() override;
  bool Last() override;
  bool Next() override {
    on_row_ = false;
    const std::uint32_t start = recno_ + 1;
    return Land(start < stored_ ? table_.SeekVisibleForward(start) : -1);
  }
  bool Prev() override;
  std::int64_t KnownCount() const override { return -1; }
  std::int64_t CountRows() override;
  const xbase::Table& Row() override {
    if (!on_row_) {
      table_.Seek(recno_);
      on_row_ = true;
    }
    return table_;
  }

 private:
  // Makes found record r (>= 0) the current row; false for -1 (none).
  bool Land(std::int64_t r) {
    if (r < 0) return false;
    recno_ = static_cast<std::uint32_t>(r);
    on_row_ = true;
    return true;
  }

  xbase::Table& table_;
  const std::uint32_t stored_;
  std::uint32_t recno_ = 0;
  bool on_row_ = false;
};

}  // namespace dao
