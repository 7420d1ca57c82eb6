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
// Before that recno_ is 0 and on_row_ false.
class ScanCursor final : public Cursor {
 public:
  // `table` must outlive the cursor, which is its reader's only user.
  explicit ScanCursor(xbase::Table& table) : table_(table) {}

  bool First() override;
  bool Last() override;
  bool Next() override;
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
  bool Land(std::int64_t r);

  xbase::Table& table_;
  std::uint32_t recno_ = 0;
  bool on_row_ = false;
};

}  // namespace dao
