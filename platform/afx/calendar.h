// Proleptic Gregorian calendar arithmetic on day serials counted from
// 30 December 1899 (day 0), the origin of the platform's date values.
#pragma once

#include <cstdint>

#include "platform/afx/types.h"

namespace afx::calendar {

// The range of dates, the one rule of every layer (the reader, the SQL, the
// date type, the host's writers): the days of the years 100 to 9999.
constexpr int kFirstYear = 100;
constexpr int kLastYear = 9999;
// Day serials of 1 January 100 and of 31 December 9999.
constexpr std::int32_t kFirstSerial = -657434;
constexpr std::int32_t kLastSerial = 2958465;

// Whether a date value (a day serial with the time of day as its fraction,
// which before day 0 still runs forward from the day's midnight) falls on a
// day of the range. False for NaN.
inline bool IsInDateRange(double value) { return value > kFirstSerial - 1.0 && value < kLastSerial + 1.0; }

inline bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

namespace detail {
inline constexpr std::int8_t kMonthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
// Days of a common year before each month's first.
inline constexpr std::int16_t kMonthStarts[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
// Days from 1 January of the year 1 to 30 December 1899, day 0.
constexpr std::int32_t kDaysToSerialZero = 693593;
}  // namespace detail

// 28 to 31; 0 for a month outside 1..12.
inline int DaysInMonth(int year, int month) {
  if (month < 1 || month > 12) return 0;
  return month == 2 && IsLeapYear(year) ? 29 : detail::kMonthDays[month - 1];
}
// True for a real day of the calendar in any year from 1 on.
inline bool IsRealDay(int year, int month, int day) {
  return year >= 1 && month >= 1 && month <= 12 && day >= 1 && day <= DaysInMonth(year, month);
}
// True for a real day of the range of dates (kFirstYear to kLastYear).
inline bool IsValidDate(int year, int month, int day) {
  return year >= kFirstYear && year <= kLastYear && IsRealDay(year, month, day);
}
// The day serial of a real day (IsRealDay), the same as SerialFromDate's,
// from the days of the whole years before it and a table of month starts:
// for the reader, which turns every stored date into its serial.
inline std::int32_t SerialOfRealDay(int year, int month, int day) {
  const std::int32_t before = year - 1;
  const std::int32_t whole_years = before * 365 + before / 4 - before / 100 + before / 400;
  const std::int32_t leap_day = month > 2 && IsLeapYear(year) ? 1 : 0;
  return whole_years + detail::kMonthStarts[month - 1] + leap_day + day - 1 - detail::kDaysToSerialZero;
}
// Day serial of a date (which must be valid).
AFX_EXPORT std::int32_t SerialFromDate(int year, int month, int day);
// The date of a day serial.
AFX_EXPORT void DateFromSerial(std::int32_t serial, int* year, int* month, int* day);

}  // namespace afx::calendar
