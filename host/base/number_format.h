// The shortest exact text of a number: the fewest digits that read back as
// the very same double (std::to_chars's round-trip guarantee), without going
// through streams or the C locale. Plain decimal notation from 1e-7 up to
// 1e21, as JSON writers commonly do, so amounts never show an exponent;
// exponent notation outside that range, where plain digits would only be
// padding. Negative zero is written "0".
#pragma once

#include <cstddef>
#include <cstdint>

namespace tras_host {

// The most characters FormatNumber writes.
constexpr std::size_t kMaxNumberChars = 40;

// Writes the shortest exact text of a finite value to out (at least
// kMaxNumberChars bytes) and returns its length; no terminating zero.
// A value that is not finite (which no JSON or CSV number can hold) writes
// nothing and returns 0; callers decide what stands for it.
std::size_t FormatNumber(double value, char* out);

// Whether FormatNumber writes value in plain decimal notation (zero, or a
// magnitude from 1e-7 up to 1e21).
inline bool IsPlainNumber(double value) {
  double magnitude = value < 0 ? -value : value;
  return value == 0 || (magnitude >= 1e-7 && magnitude < 1e21);
}

// Decimal text of an integer; returns its length (at most 20).
std::size_t FormatInteger(std::int64_t value, char* out);

// An amount in units of 1/10000 (the platform's currency) as an exact decimal
// without trailing zeros: 12345000 gives "1234.5". Returns its length (at
// most 21).
std::size_t FormatCurrency(std::int64_t units, char* out);

}  // namespace tras_host
