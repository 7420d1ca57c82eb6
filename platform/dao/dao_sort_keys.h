// SortKeys: the ORDER BY keys of a recordset's rows, kept compactly so that a
// sort of a large table costs neither whole records nor text comparisons per
// step. Numbers, dates and logicals are kept as doubles; texts (and binary
// values) are kept once per distinct value and replaced by their rank in the
// order of sql::CompareValues (the engine's text order; a memo field's
// binary values, which an FPT block not marked as text gives, after its
// texts), so a comparison is one integer compare per column.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/dao/sql_eval.h"
#include "platform/dao/sql_parser.h"
#include "platform/xbase/value.h"

namespace dao {

class SortKeys {
 public:
  // One column per ORDER BY item: the table field it reads and its direction.
  SortKeys(std::vector<int> fields, const std::vector<sql::OrderItem>& items);

  // Appends the keys of one row (row number = the count of earlier calls).
  void Add(const sql::Row& row);
  // Replaces the distinct texts by their ranks; call once, after the last Add.
  void Finish();
  // Orders rows a and b as ORDER BY does: Null first, then by value; false when equal.
  bool Less(std::uint32_t a, std::uint32_t b) const;

 private:
  struct Column {
    int field = 0;
    bool descending = false;
    // Per row: 0 for Null, else 1 + the value's rank (texts) or 1 (others).
    std::vector<std::uint32_t> ranks;
    std::vector<double> numbers;  // per row, for non-text values
    std::unordered_map<std::string, std::uint32_t> distinct;         // text -> id (1-based)
    std::unordered_map<std::string, std::uint32_t> distinct_binary;  // binary value -> id
    std::vector<xbase::ValueKind> kinds;                               // kind of each distinct id
  };
  static int Compare(const Column& c, std::uint32_t a, std::uint32_t b);

  std::vector<Column> columns_;
};

}  // namespace dao
