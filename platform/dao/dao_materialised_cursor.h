// MaterialisedCursor: the rows of a recordset with WHERE or ORDER BY. One
// pass over the table at open chooses the records that match and orders
// them; the cursor keeps their record numbers in delivery order (and the
// pass its compact sort keys), never whole records, and reads a row's fields
// from the table when they are asked for. Records are read ahead in file
// order, some megabytes' worth at a time, so that a sorted walk costs a few
// passes of large reads instead of one read per row.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/dao/dao_cursor.h"
#include "platform/dao/sql_parser.h"
#include "platform/xbase/table.h"

namespace dao {

// Invariants, once First or Last has returned true:
//  - rows_ holds distinct records < table_.stored_record_count() that the
//    engine delivers, in delivery order, fixed after Build;
//  - at_ < rows_.size(): rows_[at_] is the current row;
//  - reader_at_ is the record the reader stands on, or -1 when that is not
//    known (before the first read, after a failed one, after a read ahead);
//  - ahead_begin_ <= ahead_end_ <= rows_.size().
class MaterialisedCursor final : public Cursor {
 public:
  // The open pass of `statement` over `table` (which must outlive the
  // cursor, and which the cursor alone reads afterwards): the delivered
  // records that match its WHERE, stable-sorted by its ORDER BY. Throws
  // sql::SqlError for names and types that do not bind, xbase::Error for
  // what the reader meets.
  static std::unique_ptr<MaterialisedCursor> Build(xbase::Table& table, const sql::Statement& statement);

  bool First() override { return MoveTo(0); }
  bool Last() override { return MoveTo(rows_.size() - 1); }
  bool Next() override { return MoveTo(at_ + 1); }
  bool Prev() override { return at_ > 0 && MoveTo(at_ - 1); }
  std::int64_t KnownCount() const override { return static_cast<std::int64_t>(rows_.size()); }
  std::int64_t CountRows() override { return KnownCount(); }
  const xbase::Table& Row() override {
    const std::uint32_t r = rows_[at_];
    if (reader_at_ != r) {
      reader_at_ = -1;
      if (at_ < ahead_begin_ || at_ >= ahead_end_) ReadAhead();
      table_.SeekAhead(at_ - ahead_begin_);
      reader_at_ = r;
    }
    return table_;
  }

 private:
  MaterialisedCursor(xbase::Table& table, std::vector<std::uint32_t> rows);
  // Reads the records of the rows from at_ on (or up to at_, moving
  // backwards) ahead, in file order.
  void ReadAhead();
  // Makes rows_[at] current; false when there is no such row (also for an
  // `at` that wrapped below 0).
  bool MoveTo(std::size_t at) {
    if (at >= rows_.size()) return false;
    at_ = at;
    return true;
  }

  xbase::Table& table_;
  const std::vector<std::uint32_t> rows_;
  std::size_t at_ = 0;
  std::int64_t reader_at_ = -1;
  // The rows [ahead_begin_, ahead_end_) have their records read ahead.
  // ahead_rows_ is how many the last read ahead took: a move just past them
  // multiplies it by eight, up to max_ahead_rows_ (at once when the rows
  // would span the file anyway), and a jump elsewhere starts small again,
  // so a walk reads in file order in large steps and a host that jumps
  // about reads little per jump.
  std::size_t ahead_begin_ = 0;
  std::size_t ahead_end_ = 0;
  std::size_t ahead_rows_;
  const std::size_t max_ahead_rows_;
};

}  // namespace dao
