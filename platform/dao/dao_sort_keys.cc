#include "platform/dao/dao_sort_keys.h"

#include <algorithm>
#include <numeric>

#include "platform/dao/sql_collation.h"

namespace dao {

SortKeys::SortKeys(std::vector<int> fields, const std::vector<sql::OrderItem>& items) {
  columns_.resize(fields.size());
  for (size_t k = 0; k < fields.size(); ++k) {
    columns_[k].field = fields[k];
    columns_[k].descending = items[k].descending;
  }
}

void SortKeys::Add(const sql::Row& row) {
  for (Column& c : columns_) {
    const xbase::Value& v = row.Get(c.field);
    switch (v.kind) {
      case xbase::ValueKind::kNull:
        c.ranks.push_back(0);
        c.numbers.push_back(0);
        break;
      case xbase::ValueKind::kText:
      case xbase::ValueKind::kBinary: {
        // Ids count the distinct values of both kinds.
        auto& distinct = v.kind == xbase::ValueKind::kText ? c.distinct : c.distinct_binary;
        auto it = distinct.find(v.bytes);
        if (it == distinct.end()) {
          it = distinct.emplace(v.bytes, static_cast<std::uint32_t>(c.kinds.size() + 1)).first;
          c.kinds.push_back(v.kind);
        }
        c.ranks.push_back(it->second);
        c.numbers.push_back(0);
        break;
      }
      case xbase::ValueKind::kNumber:
        c.ranks.push_back(1);
        c.numbers.push_back(v.number);
        break;
      case xbase::ValueKind::kDate:
        c.ranks.push_back(1);
        c.numbers.push_back(v.date);
        break;
      case xbase::ValueKind::kLogical:
        c.ranks.push_back(1);
        c.numbers.push_back(v.logical ? 1 : 0);
        break;
    }
  }
}

void SortKeys::Finish() {
  for (Column& c : columns_) {
    if (c.kinds.empty()) continue;
    // Order the distinct values once with the engine's comparison (texts
    // before binary values, as CompareValues orders kinds); ids become ranks.
    std::vector<std::pair<const std::string*, std::uint32_t>> values;
    values.reserve(c.kinds.size());
    for (const auto& [text, id] : c.distinct) values.emplace_back(&text, id);
    for (const auto& [bytes, id] : c.distinct_binary) values.emplace_back(&bytes, id);
    const std::vector<xbase::ValueKind>& kinds = c.kinds;
    std::sort(values.begin(), values.end(), [&kinds](const auto& a, const auto& b) {
      const xbase::ValueKind ka = kinds[a.second - 1], kb = kinds[b.second - 1];
      if (ka != kb) return ka == xbase::ValueKind::kText;
      return ka == xbase::ValueKind::kText ? sql::CompareText(*a.first, *b.first) < 0 : *a.first < *b.first;
    });
    std::vector<std::uint32_t> rank_of(c.kinds.size() + 1, 0);
    for (size_t r = 0; r < values.size(); ++r) rank_of[values[r].second] = static_cast<std::uint32_t>(r + 1);
    for (std::uint32_t& id : c.ranks) id = rank_of[id];
    c.distinct.clear();
    c.distinct_binary.clear();
    c.kinds.clear();
  }
}

int SortKeys::Compare(const Column& c, std::uint32_t a, std::uint32_t b) {
  const std::uint32_t ra = c.ranks[a], rb = c.ranks[b];
  if (ra != rb) return ra < rb ? -1 : 1;
  if (ra == 0) return 0;
  const double na = c.numbers[a], nb = c.numbers[b];
  return (na > nb) - (na < nb);
}

bool SortKeys::Less(std::uint32_t a, std::uint32_t b) const {
  for (const Column& c : columns_) {
    int r = Compare(c, a, b);
    if (r != 0) return c.descending ? r > 0 : r < 0;
  }
  return false;
}

}  // namespace dao
