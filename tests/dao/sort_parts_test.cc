// The parts the sort keys are built of, each against a plain reference: the
// sort of binary keys in rounds of 15 bytes and the ranks of number keys.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "platform/dao/dao_key_sort.h"
#include "platform/dao/dao_number_ranks.h"

namespace {

// Keys drawn from few stems, so that many tie far into their bytes (past
// one and two rounds of 15), some equal, some a prefix of others, some
// with zero bytes, which a short key's padding must not tie with.
std::vector<std::string> TyingKeys(std::size_t count, unsigned seed) {
  // The seed fixes the whole sequence, and the draws are reduced with % alone, so a given count
  // and seed give the same keys on every run and a failure can be repeated.
  std::mt19937 random(seed);
  // Lengths 14, 15 and 16 stand on both sides of the first round's end, and 31 reaches into a
  // third round. The stem with zero bytes needs its explicit length, since a plain literal would
  // stop at the first of them.
  const std::vector<std::string> stems = {"", "a", std::string(14, 'k'), std::string(15, 'k'), std::string(16, 'k'),
                                          std::string(31, 'z'), std::string("ab\0\0", 4), "ab"};
  std::vector<std::string> keys(count);
  for (std::string& key : keys) {
    key = stems[random() % stems.size()];
    const std::size_t tail = random() % 4;
    // The tail is 0 to 3 bytes, each 0, 1 or 2. Equal keys can come from different stems: "ab"
    // with the tail 0, 0 is the same key as the four-byte stem with no tail.
    for (std::size_t i = 0; i < tail; ++i) key.push_back(static_cast<char>(random() % 3));
  }
  return keys;
}

TEST(KeySortTest, OrdersKeysAsTheirBytesAndMarksEachRepeat) {
  // Eight stems with at most 40 tails each (1 + 3 + 9 + 27) give no more than 320 distinct keys,
  // so the two larger counts are sure to hold long runs of equal ones. A count of 1 has no
  // neighbour to compare with.
  for (const std::size_t count : {std::size_t{1}, std::size_t{40}, std::size_t{5000}, std::size_t{70000}}) {
    SCOPED_TRACE(count);
    const std::vector<std::string> keys = TyingKeys(count, static_cast<unsigned>(count));
    dao::KeyEntries entries(count);
    std::vector<dao::KeyPart> second(count);
    // The id ties an entry to its key: keys and second stay in place while the sort moves the
    // entries, so both are looked up by id and not by position.
    for (std::uint32_t id = 0; id < count; ++id) {
      entries[id].id = id;
      entries[id].Load(keys[id], 0);
      second[id].Load(keys[id], dao::kKeyStep);
    }
    // The callbacks give, by id, the part loaded at kKeyStep, the whole key appended to out, and
    // the address of the key's bytes. They refer to keys and second, which must outlive the call
    // and stay unchanged during it.
    dao::SortKeyEntries(
        &entries, [&](std::uint32_t id) -> const dao::KeyPart& { return second[id]; },
        [&](std::uint32_t id, std::string* out) { out->append(keys[id]); },
        [&](std::uint32_t id, int) -> const void* { return keys[id].data(); });
    // std::string compares its characters as unsigned bytes and puts a prefix before the longer
    // key, which is the order the entries must follow.
    std::vector<std::string> expected = keys;
    std::sort(expected.begin(), expected.end());
    ASSERT_EQ(entries.size(), count);
    for (std::size_t i = 0; i < count; ++i) {
      ASSERT_EQ(keys[entries[i].id], expected[i]) << i;
      // The mark belongs to the later of two equal neighbours: for a, a, b it is unset, set,
      // unset. The first entry has nothing before it, so it must be unmarked.
      EXPECT_EQ(entries[i].same != 0, i > 0 && expected[i] == expected[i - 1]) << i;
    }
  }
}

// Each key's dense rank, by a map of the distinct keys.
std::vector<std::uint32_t> ReferenceRanks(const std::vector<std::uint64_t>& keys) {
  // The map keeps the distinct keys in ascending order, so numbering them in one pass gives ranks
  // without gaps. Keys 30, 10, 30 give 10 the rank 0 and 30 the rank 1, hence 1, 0, 1.
  std::map<std::uint64_t, std::uint32_t> rank_of;
  for (std::uint64_t k : keys) rank_of[k] = 0;
  std::uint32_t r = 0;
  for (auto& entry : rank_of) entry.second = r++;
  std::vector<std::uint32_t> ranks;
  for (std::uint64_t k : keys) ranks.push_back(rank_of[k]);
  return ranks;
}

TEST(NumberRanksTest, RanksAreDenseAndOrderAsTheNumbers) {
  std::mt19937 random(7);
  enum Order { kDrawn, kAscending, kDescending, kAscendingButLast };
  struct Case {
    const char* what;
    std::size_t rows;
    std::uint32_t distinct;  // values drawn from, 0 for all different
    Order order;
  };
  // The cases vary length, number of distinct values and initial order, since each may lead the
  // ranking another way. All draw from one generator, so adding or moving a case changes the
  // values of those after it.
  for (const Case& c : {Case{"none", 0, 0, kDrawn}, Case{"few, short", 100, 5, kDrawn},
                        Case{"few, long", 200000, 300, kDrawn}, Case{"many, short", 1000, 0, kDrawn},
                        Case{"many, long", 200000, 0, kDrawn}, Case{"many after a sample of few", 200000, 100000, kDrawn},
                        Case{"many, ascending with repeats", 200000, 150000, kAscending},
                        Case{"many, descending", 200000, 0, kDescending},
                        Case{"many, ascending but the last", 200000, 0, kAscendingButLast}}) {
    SCOPED_TRACE(c.what);
    std::vector<double> values;
    for (std::size_t row = 0; row < c.rows; ++row) {
      // With distinct 0 the draw is the generator's whole 32-bit output. An odd repeat does no
      // harm, because the expected ranks are worked out from the keys themselves.
      const std::uint32_t draw = c.distinct == 0 ? static_cast<std::uint32_t>(random()) : random() % c.distinct;
      // The shift makes draws below 1000000 negative: 0 becomes -125000. Division by 8 is exact in
      // a double, so different draws stay different values.
      values.push_back((static_cast<double>(draw) - 1e6) / 8);
    }
    if (c.order == kAscending || c.order == kAscendingButLast) std::sort(values.begin(), values.end());
    if (c.order == kDescending) std::sort(values.begin(), values.end(), std::greater<double>());
    // The smallest value comes last, so it takes rank 0 and moves every other rank up by one,
    // though the input looks sorted until its final element.
    if (c.order == kAscendingButLast) values.back() = values.front() - 1;
    std::vector<std::uint64_t> keys;
    for (double v : values) keys.push_back(dao::NumberKey(v));
    std::vector<std::uint32_t> rank;
    // Preset to a wrong count, so that the empty case passes only if the call really writes 0.
    std::uint32_t ranks = 99;
    dao::NumberRanks(keys, &rank, &ranks);
    const std::vector<std::uint32_t> expected = ReferenceRanks(keys);
    EXPECT_EQ(rank, expected);
    // Ranks start at 0 and have no gaps, so their count is the highest plus one. The empty case is
    // split off because it has no highest element to read.
    EXPECT_EQ(ranks, expected.empty() ? 0 : *std::max_element(expected.begin(), expected.end()) + 1);
  }
}

TEST(NumberRanksTest, KeysOrderAsNumbersWithMinusZeroAsZeroAndNeverZero) {
  const double values[] = {-std::numeric_limits<double>::infinity(), -1e300, -2.5, -1e-300, -0.0, 0.0,
                           1e-300, 2.5, 1e300, std::numeric_limits<double>::infinity()};
  // The values ascend, so comparing neighbours settles the order of the whole list. The last one
  // gets no check against zero of its own, but being above another unsigned key already makes it
  // nonzero.
  for (std::size_t i = 0; i + 1 < std::size(values); ++i) {
    EXPECT_NE(dao::NumberKey(values[i]), 0u);
    // -0.0 == 0.0 holds in C++, so that pair alone comes here and must share one key.
    if (values[i] == values[i + 1]) {
      EXPECT_EQ(dao::NumberKey(values[i]), dao::NumberKey(values[i + 1])) << i;
    } else {
      EXPECT_LT(dao::NumberKey(values[i]), dao::NumberKey(values[i + 1])) << i;
    }
  }
}

}  // namespace
