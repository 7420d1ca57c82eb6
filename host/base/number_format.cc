#include "host/base/number_format.h"

#include <charconv>
#include <cmath>
#include <cstdint>

namespace tras_host {
namespace {

constexpr int kShortDecimals = 7;
constexpr double kPowersOfTen[kShortDecimals + 1] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7};
constexpr std::uint64_t kIntegerPowersOfTen[kShortDecimals + 1] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000};
constexpr double kShortLimit = 1e15;  // below it, 15 digits at most
constexpr int kZeroSteps[] = {4, 2, 1};  // trailing zeros dropped at a time

// The fast way for the usual amount: a value that a decimal of at most 15
// significant digits and at most kShortDecimals decimals reads as. Such a
// decimal is the only one of at most 15 digits that reads as the value
// (doubles keep 15 digits apart), so, with its trailing zeros dropped, it is
// the shortest text that reads back as the value: what to_chars writes. It
// is found as m / 10^k for the most decimals k that keep m, an integer,
// below 10^15: both are exact doubles, and IEEE division rounds m / 10^k
// exactly as reading the decimal does, so the test below is exact. A whole
// number is its integer's digits. Writes nothing and returns 0 for any other
// value.
std::size_t FormatShortDecimal(double value, char* out) {
  const double magnitude = value < 0 ? -value : value;
  if (!(magnitude >= 1e-7 && magnitude < kShortLimit)) return 0;
  const auto whole = static_cast<std::int64_t>(value);
  if (static_cast<double>(whole) == value) return static_cast<std::size_t>(std::to_chars(out, out + 21, whole).ptr - out);
  int k = kShortDecimals;
  while (k > 0 && magnitude * kPowersOfTen[k] >= kShortLimit) --k;
  const auto m = static_cast<std::uint64_t>(magnitude * kPowersOfTen[k] + 0.5);
  if (static_cast<double>(m) / kPowersOfTen[k] != magnitude) return 0;
  char* p = out;
  if (value < 0) *p++ = '-';
  p = std::to_chars(p, p + 20, m / kIntegerPowersOfTen[k]).ptr;
  std::uint64_t fraction = m % kIntegerPowersOfTen[k];
  if (fraction == 0) return static_cast<std::size_t>(p - out);
  // Trailing zeros dropped: at most kShortDecimals - 1 of them.
  int digits = k;
  for (const int zeros : kZeroSteps) {
    if (fraction % kIntegerPowersOfTen[zeros] == 0) {
      fraction /= kIntegerPowersOfTen[zeros];
      digits -= zeros;
    }
  }
  *p = '.';
  for (int i = digits; i > 0; --i) {
    p[i] = static_cast<char>('0' + fraction % 10);
    fraction /= 10;
  }
  p += digits + 1;
  return static_cast<std::size_t>(p - out);
}

}  // namespace

std::size_t FormatNumber(double value, char* out) {
  if (!std::isfinite(value)) return 0;
  if (value == 0) {
    out[0] = '0';
    return 1;
  }
  if (std::size_t n = FormatShortDecimal(value, out)) return n;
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
  std::uint64_t magnitude = units < 0 ? 0 - static_cast<std::uint64_t>(units) : static_cast<std::uint64_t>(units);
  if (units < 0) *p++ = '-';
  std::to_chars_result r = std::to_chars(p, p + 20, magnitude / 10000);
  p = r.ptr;
  unsigned fraction = static_cast<unsigned>(magnitude % 10000);
  if (fraction != 0) {
    *p++ = '.';
    char digits[4] = {static_cast<char>('0' + fraction / 1000), static_cast<char>('0' + fraction / 100 % 10),
                      static_cast<char>('0' + fraction / 10 % 10), static_cast<char>('0' + fraction % 10)};
    int n = 4;
    while (digits[n - 1] == '0') --n;
    for (int i = 0; i < n; ++i) *p++ = digits[i];
  }
  return static_cast<std::size_t>(p - out);
}

}  // namespace tras_host
