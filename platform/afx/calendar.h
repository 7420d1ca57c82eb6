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

AFX_EXPORT bool IsLeapYear(int year);
// 28 to 31; 0 for a month outside 1..12.
AFX_EXPORT int DaysInMonth(int year, int month);
// True for a real day of the calendar in any year from 1 on.
AFX_EXPORT bool IsRealDay(int year, int month, int day);
// True for a real day of the range of dates (kFirstYear to kLastYear).
AFX_EXPORT bool IsValidDate(int year, int month, int day);
// Day serial of a date (which must be valid).
AFX_EXPORT std::int32_t SerialFromDate(int year, int month, int day);
// The date of a day serial.
AFX_EXPORT void DateFromSerial(std::int32_t serial, int* year, int* month, int* day);

}  // namespace afx::calendar
