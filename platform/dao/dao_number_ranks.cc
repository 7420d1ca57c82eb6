#include "platform/dao/dao_number_ranks.h"

#include <algorithm>
#include <cstddef>
#include <functional>
#include <numeric>
#include <utility>

#include "platform/dao/dao_parallel_sort.h"

namespace dao {
namespace {

// The keys whose distinct values tell a column of keys that nearly all
// differ.
constexpr std::size_t kSampleKeys = 4096;

// The dense ranks of number keys when they hold few distinct values: each
// looked up in a small table, and only the distinct ones sorted. False,
// when more than an eighth of the rows differ, for ManyNumberRanks to do.
bool FewNumberRanks(const std::vector<std::uint64_t>& keys, std::vector<std::uint32_t>* rank,
                    std::uint32_t* ranks) {
  const std::size_t limit = keys.size() / 8 + 64;
  if (keys.size() >= 16 * kSampleKeys) {
    // The first values, sorted, tell a column of values that nearly all
    // differ without filling the table to its limit first.
    std::vector<std::uint64_t> sample(keys.begin(), keys.begin() + kSampleKeys);
    std::sort(sample.begin(), sample.end());
    if (static_cast<std::size_t>(std::unique(sample.begin(), sample.end()) - sample.begin()) >= kSampleKeys * 9 / 10) {
      return false;
    }
  }
  int shift = 64 - 7;
  while ((std::size_t{1} << (64 - shift)) < 2 * limit) --shift;
  const std::size_t mask = (std::size_t{1} << (64 - shift)) - 1;
  std::vector<std::uint32_t> slots(mask + 1, 0);  // an id (1-based), 0 when free
  std::vector<std::uint64_t> values;             // per id - 1
  rank->resize(keys.size());
  for (std::size_t row = 0; row < keys.size(); ++row) {
    const std::uint64_t key = keys[row];
    std::size_t i = static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> shift);
    while (slots[i] != 0 && values[slots[i] - 1] != key) i = (i + 1) & mask;
    if (slots[i] == 0) {
      if (values.size() == limit) return false;
      values.push_back(key);
      slots[i] = static_cast<std::uint32_t>(values.size());
    }
    (*rank)[row] = slots[i];
  }
  std::vector<std::uint32_t> by_value(values.size());
  std::iota(by_value.begin(), by_value.end(), 0u);
  std::sort(by_value.begin(), by_value.end(), [&](std::uint32_t a, std::uint32_t b) { return values[a] < values[b]; });
  std::vector<std::uint32_t> dense(values.size() + 1, 0);
  for (std::uint32_t r = 0; r < by_value.size(); ++r) dense[by_value[r] + 1] = r;
  for (std::uint32_t& r : *rank) r = dense[r];
  *ranks = static_cast<std::uint32_t>(values.size());
  return true;
}

// The dense ranks of number keys that come in order, ascending or
// descending (a table written in the order of the column): one pass, no
// sort. False, at the first pair out of order, for ManyNumberRanks to do.
bool OrderedNumberRanks(const std::vector<std::uint64_t>& keys, std::vector<std::uint32_t>* rank,
                        std::uint32_t* ranks) {
  const bool ascending = std::is_sorted(keys.begin(), keys.end());
  if (!ascending && !std::is_sorted(keys.begin(), keys.end(), std::greater<std::uint64_t>())) return false;
  rank->resize(keys.size());
  std::uint32_t next = 0;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    if (i > 0 && keys[i] != keys[i - 1]) ++next;
    (*rank)[i] = next;
  }
  *ranks = keys.empty() ? 0 : next + 1;
  if (!ascending) {
    for (std::uint32_t& r : *rank) r = next - r;
  }
  return true;
}

// The dense ranks of number keys of many distinct values: the rows sorted by
// key on several threads.
void ManyNumberRanks(const std::vector<std::uint64_t>& keys, std::vector<std::uint32_t>* rank, std::uint32_t* ranks) {
  std::vector<std::pair<std::uint64_t, std::uint32_t>> by_key(keys.size());
  for (std::uint32_t row = 0; row < by_key.size(); ++row) by_key[row] = {keys[row], row};
  ParallelSort(by_key.begin(), by_key.end(), SortDepth(by_key.size()));
  rank->resize(by_key.size());
  std::uint32_t next = 0;
  for (std::size_t i = 0; i < by_key.size(); ++i) {
    if (i > 0 && by_key[i].first != by_key[i - 1].first) ++next;
    (*rank)[by_key[i].second] = next;
  }
  *ranks = by_key.empty() ? 0 : next + 1;
}

}  // namespace

void NumberRanks(const std::vector<std::uint64_t>& keys, std::vector<std::uint32_t>* rank, std::uint32_t* ranks) {
  if (!FewNumberRanks(keys, rank, ranks) && !OrderedNumberRanks(keys, rank, ranks)) ManyNumberRanks(keys, rank, ranks);
}

}  // namespace dao
