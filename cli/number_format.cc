/*
 * Turns doubles, integers and currency units into text in a buffer of the caller, returning the
 * length and adding no terminating zero.
 */
#include "cli/number_format.h"

#include <charconv>
#include <cmath>

namespace tras_cli {

std::size_t FormatNumber(double value, char* out) {
  if (!std::isfinite(value)) return 0;
  // Covers -0.0 too, which compares equal to 0 and would otherwise print as -0.
  if (value == 0) {
    out[0] = '0';
    return 1;
  }
  std::to_chars_result r;
  if (IsPlainNumber(value)) {
    r = std::to_chars(out, out + kMaxNumberChars, value, std::chars_format::fixed);
  } else {
    r = std::to_chars(out, out + kMaxNumberChars, value);
  }
  // The buffer holds every shortest form in either notation (at most 17
  // significant digits, 21 integer digits or 7 leading fraction zeros).
  return static_cast<std::size_t>(r.ptr - out);
}

std::size_t FormatInteger(std::int64_t value, char* out) {
  std::to_chars_result r = std::to_chars(out, out + 21, value);
  return static_cast<std::size_t>(r.ptr - out);
}

std::size_t FormatCurrency(std::int64_t units, char* out) {
  char* p = out;
  // Negating as unsigned also holds for the smallest int64, whose magnitude does not fit an int64.
  std::uint64_t magnitude = units < 0 ? 0 - static_cast<std::uint64_t>(units) : static_cast<std::uint64_t>(units);
  if (units < 0) *p++ = '-';
  std::to_chars_result r = std::to_chars(p, p + 20, magnitude / 10000);
  p = r.ptr;
  // Units are ten-thousandths: 12500 gives 1 and a fraction of 2500, written 1.25; -5 gives
  // -0.0005.
  unsigned fraction = static_cast<unsigned>(magnitude % 10000);
  if (fraction != 0) {
    *p++ = '.';
    char digits[4] = {static_cast<char>('0' + fraction / 1000), static_cast<char>('0' + fraction / 100 % 10),
                      static_cast<char>('0' + fraction / 10 % 10), static_cast<char>('0' + fraction % 10)};
    // The fraction is not 0, so a nonzero digit stops the loop before n reaches 0.
    int n = 4;
    while (digits[n - 1] == '0') --n;
    for (int i = 0; i < n; ++i) *p++ = digits[i];
  }
  return static_cast<std::size_t>(p - out);
}

}  // namespace tras_cli
