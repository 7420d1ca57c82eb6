/*
 * Turns the ORDER BY values of each added row into compact per-column entries, then into a list of
 * row numbers. Add appends one entry to every column, and Order ranks the columns and sorts by
 * those ranks. A column starts out with numeric keys and changes to text ids at its first text,
 * which is never undone. Ranking moves a column's entries out, which is why Order works just once.
 */
#include "platform/dao/dao_sort_keys.h"

#include <algorithm>
#include <numeric>
#include <stdexcept>

#include "platform/dao/dao_number_ranks.h"

namespace dao {
namespace {

// *order stably sorted by rank[row] of each row in it (each below `ranks`),
// through *scratch (which it swaps with *order; its old content is lost).
void CountingSort(std::vector<std::uint32_t>* order, std::vector<std::uint32_t>* scratch,
                  const std::vector<std::uint32_t>& rank, std::uint32_t ranks) {
  std::vector<std::uint32_t> start(static_cast<std::size_t>(ranks) + 1, 0);
  // Counting one slot up makes the running sum give each rank its first position. Ranks 1, 0, 1
  // for rows 0, 1, 2 give start {0, 1, 3} and the order 1, 0, 2; rows 0 and 2 tie and keep their
  // order.
  for (std::uint32_t row : *order) ++start[rank[row] + 1];
  std::partial_sum(start.begin(), start.end(), start.begin());
  scratch->resize(order->size());
  std::vector<std::uint32_t>& sorted = *scratch;
  for (std::uint32_t row : *order) sorted[start[rank[row]]++] = row;
  order->swap(*scratch);
}

}  // namespace

SortKeys::SortKeys(std::vector<int> fields, const std::vector<sql::OrderItem>& items,
                   std::uint32_t expected_rows, const xbase::Table* table)
    : table_(table), expected_rows_(expected_rows) {
  columns_.resize(fields.size());
  for (size_t k = 0; k < fields.size(); ++k) {
    columns_[k].field = fields[k];
    columns_[k].descending = items[k].descending;
    columns_[k].character =
        table != nullptr && table->fields().at(static_cast<std::size_t>(fields[k])).type == xbase::FieldType::kCharacter;
    // Room for the expected rows' keys up front (address space only, until
    // the keys fill it), so that the keys are never copied as they grow.
    columns_[k].keys.reserve(ReservedRows(expected_rows_));
  }
}

void SortKeys::StartTexts(Column& c) {
  // Null is key 0, so a nonzero key proves that a number came before. All-zero keys can be
  // replaced by as many zero ids, which keeps one entry per row.
  if (std::any_of(c.keys.begin(), c.keys.end(), [](std::uint64_t k) { return k != 0; })) {
    throw std::logic_error("SortKeys: a column of numbers met a text");
  }
  c.texts = true;
  c.distinct.Reserve(expected_rows_);
  const std::size_t nulls = c.keys.size();
  std::vector<std::uint64_t>().swap(c.keys);
  c.ids.reserve(std::max<std::size_t>(nulls, ReservedRows(expected_rows_)));
  c.ids.assign(nulls, 0);
}

void SortKeys::AddText(Column& c) {
  if (!c.texts) StartTexts(c);
  c.ids.push_back(c.distinct.IdOfText(*table_, c.field));
}

void SortKeys::Add(const sql::Row& row) {
  for (Column& c : columns_) {
    if (c.character) {
      AddText(c);
      continue;
    }
    const xbase::Value& v = row.Get(c.field);
    std::uint64_t key = 0;
    switch (v.kind) {
      case xbase::ValueKind::kNull:
        if (c.texts) {
          c.ids.push_back(0);
        } else {
          // A column still without a text counts its Nulls here; StartTexts carries them over.
          c.keys.push_back(0);
        }
        continue;
      case xbase::ValueKind::kText:
      case xbase::ValueKind::kBinary:
        if (!c.texts) StartTexts(c);
        c.ids.push_back(c.distinct.Id(v.kind, v.bytes));
        continue;
      case xbase::ValueKind::kNumber: key = NumberKey(v.number); break;
      case xbase::ValueKind::kDate: key = NumberKey(v.date); break;
      case xbase::ValueKind::kLogical: key = NumberKey(v.logical ? 1 : 0); break;
    }
    if (c.texts) throw std::logic_error("SortKeys: a column of texts met a number");
    c.keys.push_back(key);
  }
  ++rows_;
}

std::vector<std::uint32_t> SortKeys::Ranks(Column& c, std::uint32_t* ranks) {
  std::vector<std::uint32_t> rank;
  if (c.texts) {
    const std::vector<std::uint32_t> of_id = c.distinct.Ranks();  // 0 (Null) stays 0
    rank.swap(c.ids);
    for (std::uint32_t& r : rank) r = of_id[r];
    *ranks = static_cast<std::uint32_t>(of_id.size());
  } else {
    NumberRanks(c.keys, &rank, ranks);
    std::vector<std::uint64_t>().swap(c.keys);
  }
  if (c.descending) {
    // Mirrors the ranks: with three of them, 0, 1, 2 become 2, 1, 0. Null goes last, while equal
    // values stay equal and so keep the order of Add.
    for (std::uint32_t& r : rank) r = *ranks - 1 - r;
  }
  return rank;
}

std::vector<std::uint32_t> SortKeys::Order() {
  std::vector<std::uint32_t> order(rows_);
  std::iota(order.begin(), order.end(), 0u);
  std::vector<std::uint32_t> scratch;  // the other half of each counting sort
  // The first column is sorted last and so decides; later columns show only within its ties.
  for (std::size_t k = columns_.size(); k-- > 0;) {
    std::uint32_t ranks = 0;
    const std::vector<std::uint32_t> rank = Ranks(columns_[k], &ranks);
    CountingSort(&order, &scratch, rank, ranks);
  }
  return order;
}

}  // namespace dao
