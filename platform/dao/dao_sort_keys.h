// SortKeys: the ORDER BY keys of a recordset's rows and the order they give,
// built so that a sort of a large table costs neither whole records nor a
// text comparison per step. A column of texts (or binary values) keeps each
// distinct value once and ranks them by their binary sort keys
// (platform/dao/dao_distinct_values.h); numbers, dates and logicals become
// 64-bit keys that order as their values (platform/dao/dao_number_ranks.h).
// Order() ranks each column's distinct values once, on several threads when
// there are many, and sorts the rows by those ranks with stable counting
// sorts, last column first, so that the rows are never compared one with
// another.
//
// Memory: per row 4 bytes per text column and 8 per other column while the
// rows are added, plus each distinct text (one byte more than the text) and
// 12 bytes of table; ranking a text column takes 40 bytes per distinct
// value, a column of numbers 16 per row, and the order 4 bytes per row and
// column. A column's keys are freed once it is ranked.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/dao/dao_distinct_values.h"
#include "platform/dao/dao_reserved_rows.h"
#include "platform/dao/sql_eval.h"
#include "platform/dao/sql_parser.h"
#include "platform/xbase/table.h"
#include "platform/xbase/value.h"

namespace dao {

class SortKeys {
 public:
  // One column per ORDER BY item: the table field it reads and its
  // direction. expected_rows (an upper bound, such as the table's records)
  // sizes the tables of distinct values up front.
  // table, when given, is the one whose current record each row is: a text
  // field (C) is then read from the record straight into the keys, and
  // while its values repeat, a repeat is found by its stored bytes without
  // decoding it.
  SortKeys(std::vector<int> fields, const std::vector<sql::OrderItem>& items, std::uint32_t expected_rows = 0,
           const xbase::Table* table = nullptr);

  // Appends the keys of one row (row number = the count of earlier calls).
  void Add(const sql::Row& row);
  // The row numbers 0 .. n-1 of the rows added, in ORDER BY order: per
  // column Null first, then by value as sql::CompareValues orders it (texts
  // by the engine's collation, a memo's binary values after its texts),
  // the whole order reversed for a DESC column; ties in the order of Add.
  // Call once, after the last Add.
  std::vector<std::uint32_t> Order();

 private:
  struct Column {
    int field = 0;
    bool descending = false;
    bool character = false;           // a C field of table_, read from its record
    bool texts = false;               // holds texts or binary values (ids), else numbers (keys)
    std::vector<std::uint32_t> ids;   // per row: 0 for Null, else the DistinctValues id
    std::vector<std::uint64_t> keys;  // per row: 0 for Null, else the ordered bits of the value
    DistinctValues distinct;
  };
  // The dense rank of each row's value in column c (0 .. ranks-1, equal
  // values equal), reversed for DESC; frees the column's keys.
  static std::vector<std::uint32_t> Ranks(Column& c, std::uint32_t* ranks);

  // Adds row's value of text field c (a C field of table_).
  void AddText(Column& c);
  // Column c's first text: the rows before it were all Null.
  void StartTexts(Column& c);

  std::vector<Column> columns_;
  const xbase::Table* table_;
  std::uint32_t expected_rows_;
  std::uint32_t rows_ = 0;
};

}  // namespace dao
