// Cursor: the rows of an open recordset in delivery order, over the table
// that the recordset owns. A cursor knows which record each row is and reads
// the fields of its current one; the engine's navigation rules (BOF and EOF,
// the positions and counts a host sees, the cut-short error) are the
// recordset's, on top of it. Two implementations: ScanCursor streams the
// table in file order; MaterialisedCursor delivers the record numbers that
// its open pass chose and ordered (WHERE, ORDER BY).
//
// After First or Last has returned true the cursor is always on a row: Next
// and Prev return false when there is no row in that direction and then stay
// on the row they started from, so that a caller that stops there (the cut
// short end of a table) still has that row. A move or read that throws
// xbase::Error leaves the cursor on the row it was on.
#pragma once

#include <cstdint>

#include "platform/xbase/table.h"

namespace dao {

class Cursor {
 public:
  virtual ~Cursor() = default;

  // Moves to the first (last) row; false when there are no rows.
  virtual bool First() = 0;
  virtual bool Last() = 0;
  // Moves to the row after (before) the current one; false, without moving,
  // when there is none.
  virtual bool Next() = 0;
  virtual bool Prev() = 0;

  // The number of rows when the cursor knows it without reading the table
  // (a materialised result), otherwise -1.
  virtual std::int64_t KnownCount() const = 0;
  // The number of rows, reading the whole table when it must; the cursor
  // stays on its row.
  virtual std::int64_t CountRows() = 0;

  // The table with its reader on the current row's record, to read that
  // row's fields from (ReadValue, ReadDigits); valid until the next move.
  virtual const xbase::Table& Row() = 0;
};

}  // namespace dao
