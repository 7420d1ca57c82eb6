// ISO 8601 text of the platform's dates (days counted from 30 December 1899,
// the time of day as the fraction), computed directly from the day count so
// that a dump does not build a date object per value.
#pragma once

#include <cstddef>

namespace tras_cli {

// The most characters FormatDate writes ("-YYYY-MM-DDTHH:MM:SS" at worst).
constexpr std::size_t kMaxDateChars = 24;

// "YYYY-MM-DD" for a whole day; "YYYY-MM-DDTHH:MM:SS" when the value, rounded
// to the second, has a time of day. Returns the length written to out (at
// least kMaxDateChars bytes), or 0 when the value lies outside the dates the
// platform knows (years 100 to 9999) or is not a number.
std::size_t FormatDate(double serial, char* out);

}  // namespace tras_cli
