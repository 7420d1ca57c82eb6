// The distinct texts and binary values of one sort column, kept once each in
// one arena and found again through a hash of the value, and their ranks in
// the engine's collation. A column whose first values nearly all differ
// stops looking values up and keeps its few repeats, which ranking finds
// equal. A value's binary sort key (sql::AppendSortKey) is built only when
// the column is ranked, on several threads, and built again where a round
// of ranking needs more of it, so that the keys are never all held at once.
//
// Memory: each value kept takes one byte more than the value (a text read
// from its record, once every value is kept: its stored bytes) and 12 bytes
// of table; ranking takes 40 bytes per value kept.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dao/dao_stored_bytes.h"
#include "platform/xbase/table.h"
#include "platform/xbase/value.h"

namespace dao {

class DistinctValues {
 public:
  // The id (1-based) of the value of that kind (a text or a binary value)
  // and bytes, added when new. Once the first values show that nearly all
  // differ, every value is added (a repeat under an id of its own), and
  // ranking gives repeats one rank.
  std::uint32_t Id(xbase::ValueKind kind, const std::string& bytes);
  // The same for the text of C field `field` of table's current record,
  // read from the record straight into the arena; while its values
  // repeat, a repeat is found by its stored bytes without decoding it.
  std::uint32_t IdOfText(const xbase::Table& table, int field);
  std::uint32_t size() const { return static_cast<std::uint32_t>(ends_.size() - 1); }
  // Sizes the table for about that many values to come (and the room of a
  // column that keeps them all for that many).
  void Reserve(std::uint32_t values);
  // rank[id] = the position (1-based) of value id in the collation's order,
  // texts before binary values, equal values equal; rank[0] = 0. Frees the
  // values: call once, after the last value.
  std::vector<std::uint32_t> Ranks();

 private:
  static constexpr char kTextMark = '\1';
  static constexpr char kBinaryMark = '\2';
  // Value id: its mark, then its bytes; or, for an id past stored_after_,
  // the stored bytes of C field text_field_ of text_table_ (without their
  // trailing blanks), without a mark, decoded only when its key is built:
  // a column that keeps every text decodes them on the threads that rank
  // them, not on the one that reads the records.
  std::string_view Value(std::uint32_t id) const {
    return std::string_view(arena_).substr(ends_[id - 1], ends_[id] - ends_[id - 1]);
  }
  // Appends the sort key of value id to *out: the mark of its kind, then a
  // text's sql::AppendSortKey or a binary value's bytes, so that texts come
  // before binary values, each kind in its own order.
  void AppendKey(std::uint32_t id, std::string* out) const;
  void Grow();
  // The value (marked as text or binary) as the next id.
  std::uint32_t Append(char mark, const std::string& bytes, std::uint32_t hash);
  // IdOfText while values are looked up by their stored bytes.
  std::uint32_t IdOfStored(const xbase::Table& table, int field);

  // Counts a call of Id or IdOfText, and stops looking values up once
  // the first ones show that nearly all differ.
  void Sample();
  void DropStored();

  bool dedupe_ = true;
  std::uint64_t calls_ = 0;
  std::uint32_t expected_rows_ = 0;  // as Reserve was told
  // While values are looked up: the distinct stored bytes of a text field
  // met so far (up to a bound).
  bool by_stored_ = true;
  StoredBytes stored_;
  const xbase::Table* text_table_ = nullptr;  // of the stored texts, once there are any
  int text_field_ = 0;
  std::uint32_t stored_after_ = 0;  // the values before the first stored text
  std::string arena_;                   // the values, one after another
  std::vector<std::uint64_t> ends_{0};  // ends_[id]: where value id ends in arena_
  std::vector<std::uint32_t> hashes_;   // per id - 1, while dedupe_: of the value
  std::vector<std::uint32_t> slots_;    // open addressing (platform/dao/dao_open_slots.h)
};

}  // namespace dao
