// The ranks of a sort column of numbers, dates or logicals: each value as a
// 64-bit key that orders as the value does, and the dense rank of each
// row's key among the column's distinct keys.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

namespace dao {

// A key that orders as the number does: the sign bit flipped for positive
// values, every bit for negative ones; -0 as 0. Never 0 (that would be a NaN
// with every bit set, which no value is), so 0 stays free for Null.
inline std::uint64_t NumberKey(double v) {
  if (v == 0) v = 0;
  std::uint64_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  return (bits >> 63) != 0 ? ~bits : bits | (std::uint64_t{1} << 63);
}

// (*rank)[row] = the dense rank (0 .. *ranks - 1, equal keys equal) of
// keys[row] among the distinct keys. A column of few distinct values
// (dates, flags, amounts that repeat) is looked up in a small table and
// only its distinct keys sorted; one of many that come in order (ascending
// or descending) is ranked in one pass, any other sorted whole, on several
// threads.
void NumberRanks(const std::vector<std::uint64_t>& keys, std::vector<std::uint32_t>* rank, std::uint32_t* ranks);

}  // namespace dao
