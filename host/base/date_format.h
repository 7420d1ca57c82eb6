// ISO 8601 text of the platform's dates (days counted from 30 December 1899,
// the time of day as the fraction), computed directly from the day count so
// that a dump does not build a date object per value.
#pragma once

#include <cstddef>

#include "platform/afx/calendar.h"

namespace tras_host {

// The most characters FormatDate writes ("-YYYY-MM-DDTHH:MM:SS" at worst).
constexpr std::size_t kMaxDateChars = 24;

// Whether FormatDate writes the value: a day of the range of dates, the
// rule of the whole platform (afx::calendar).
inline bool IsWritableDate(double serial) { return afx::calendar::IsInDateRange(serial); }

// "YYYY-MM-DD" for a whole day; "YYYY-MM-DDTHH:MM:SS" when the value, rounded
// to the second, has a time of day (never past the range's last second).
// Returns the length written to out (at least kMaxDateChars bytes), or 0
// when the value is no writable date (IsWritableDate).
std::size_t FormatDate(double serial, char* out);

}  // namespace tras_host
