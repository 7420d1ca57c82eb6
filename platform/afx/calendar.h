// Proleptic Gregorian calendar arithmetic on day serials counted from
// 30 December 1899 (day 0), the origin of the platform's date values.
#pragma once

#include <cstdint>

#include "platform/afx/types.h"

namespace afx::calendar {

AFX_EXPORT bool IsLeapYear(int year);
// 28 to 31; 0 for a month outside 1..12.
AFX_EXPORT int DaysInMonth(int year, int month);
// True for a real day of year 1 to 9999.
AFX_EXPORT bool IsValidDate(int year, int month, int day);
// Day serial of a date (which must be valid).
AFX_EXPORT std::int32_t SerialFromDate(int year, int month, int day);
// The date of a day serial.
AFX_EXPORT void DateFromSerial(std::int32_t serial, int* year, int* month, int* day);

}  // namespace afx::calendar
