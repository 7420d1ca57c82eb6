// SortKeys: the ORDER BY keys of a recordset's rows and the order they give,
// built so that a sort of a large table costs neither whole records nor a
// text comparison per step. A text (or binary value) is kept once per
// distinct value, in one arena, and found again through a hash of the value
// (a column whose values nearly all differ keeps its few repeats instead of
// looking every value up); its binary sort key (sql::AppendSortKey) is built
// when the column is ranked, on several threads, and built again where a
// round of ranking needs more of it, so that the keys are never all held at
// once. Numbers, dates and logicals become 64-bit keys that order as their
// values. Order() ranks each column's distinct values once, on several
// threads when there are many, and sorts the rows by those ranks with
// stable counting sorts, last column first, so that the rows are never
// compared one with another.
//
// Memory: per row 4 bytes per text column and 8 per other column while the
// rows are added, plus each distinct text (one byte more than the text) and
// 12 bytes of table; ranking a text column takes 24 bytes per distinct
// value, a column of numbers 16 per row, and the order 4 bytes per row and
// column. A column's keys are freed once it is ranked.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dao/sql_eval.h"
#include "platform/dao/sql_parser.h"
#include "platform/xbase/table.h"
#include "platform/xbase/value.h"

namespace dao {

// The rows that a pass expecting that many reserves room for up front:
// all of them, up to 16 M (beyond that the room grows as rows come).
std::size_t ReservedRows(std::uint32_t expected_rows);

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
  // The distinct texts and binary values of one column, each kept as it is
  // (a mark of its kind, then its bytes) until it is ranked, when its sort
  // key is built.
  class Distinct {
   public:
    // The id (1-based) of the value of that kind and bytes, added when new.
    // Once the first values show that nearly all differ, every value is
    // added (a repeat under an id of its own), and ranking gives repeats one
    // rank.
    std::uint32_t Id(xbase::ValueKind kind, const std::string& bytes);
    // The same for the text of C field `field` of table's current record.
    std::uint32_t IdOfText(const xbase::Table& table, int field);
    std::uint32_t size() const { return static_cast<std::uint32_t>(ends_.size() - 1); }
    // Sizes the table for about that many distinct values.
    void Reserve(std::uint32_t values);
    // rank[id] = the position (1-based) of value id in the collation's order.
    // Frees the values.
    std::vector<std::uint32_t> Ranks();

   private:
    static constexpr char kTextMark = '\1';
    static constexpr char kBinaryMark = '\2';
    // Value id: its mark, then its bytes.
    std::string_view Value(std::uint32_t id) const {
      return std::string_view(arena_).substr(ends_[id - 1], ends_[id] - ends_[id - 1]);
    }
    // Appends the sort key of value id to *out: its mark, then a text's
    // sql::AppendSortKey or a binary value's bytes, so that texts come
    // before binary values, each kind in its own order.
    void AppendKey(std::uint32_t id, std::string* out) const;
    void Grow();
    // The value (marked as text or binary) as the next id.
    std::uint32_t Append(char mark, const std::string& bytes, std::uint32_t hash);

    // Counts a call of Id or IdOfText, and stops looking values up once
    // the first ones show that nearly all differ.
    void Sample();
    // The id of a text field's stored bytes seen before, 0 when new.
    std::uint32_t StoredId(std::string_view stored, std::uint32_t hash) const;
    void AddStored(std::string_view stored, std::uint32_t hash, std::uint32_t id);
    void DropStored();

    bool dedupe_ = true;
    std::uint64_t calls_ = 0;
    std::uint32_t expected_rows_ = 0;  // as Reserve was told
    // While values are looked up: the distinct stored bytes of a text field
    // met so far (up to a bound), each with its id, so that a repeat is
    // found without decoding it.
    bool by_stored_ = true;
    std::string stored_;
    std::vector<std::uint64_t> stored_ends_{0};
    std::vector<std::uint32_t> stored_ids_;
    std::vector<std::uint32_t> stored_hashes_;
    std::vector<std::uint32_t> stored_slots_;  // open addressing: index + 1 into stored_ids_, 0 when free
    std::string last_stored_;                  // the stored bytes of the row before, when last_id_ != 0
    std::uint32_t last_id_ = 0;
    std::string arena_;                   // the values, one after another
    std::vector<std::uint64_t> ends_{0};  // ends_[id]: where value id ends in arena_
    std::vector<std::uint32_t> hashes_;   // per id - 1, while dedupe_: of the value
    std::vector<std::uint32_t> slots_;    // open addressing: an id, 0 when free
  };

  struct Column {
    int field = 0;
    bool descending = false;
    bool character = false;           // a C field of table_, read from its record
    bool texts = false;               // holds texts or binary values (ids), else numbers (keys)
    std::vector<std::uint32_t> ids;   // per row: 0 for Null, else the Distinct id
    std::vector<std::uint64_t> keys;  // per row: 0 for Null, else the ordered bits of the value
    Distinct distinct;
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
