/*
 * Converts between calendar dates and day serials by way of a day count from 1970-01-01. In that
 * count 1899-12-30 is -25569, so subtracting kOleEpoch makes it serial 0. The arithmetic uses
 * years that begin on 1 March, so a leap day comes last and moves no other month of its year.
 */
#include "platform/afx/calendar.h"

namespace afx::calendar {

namespace {

// Days from 1970-01-01 of a civil date (H. Hinnant's algorithm).
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
  y -= m <= 2;
  // Rounds down for negative years too, which keeps yoe in 0..399.
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

void CivilFromDays(std::int64_t z, int* year, int* month, int* day) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  // Takes the leap days out before dividing by 365. For the last day of an era, doe 146096, this
  // gives (146096 - 100 + 4 - 1) / 365 = 399; without the last term it would give 400.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t y = static_cast<std::int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  const unsigned d = doy - (153 * mp + 2) / 5 + 1;
  const unsigned m = mp < 10 ? mp + 3 : mp - 9;
  *year = static_cast<int>(y + (m <= 2));
  *month = static_cast<int>(m);
  *day = static_cast<int>(d);
}

// 1899-12-30 counted from 1970-01-01.
constexpr std::int64_t kOleEpoch = -25569;

}  // namespace

std::int32_t SerialFromDate(int year, int month, int day) {
  return static_cast<std::int32_t>(DaysFromCivil(year, static_cast<unsigned>(month),
                                                 static_cast<unsigned>(day)) - kOleEpoch);
}

void DateFromSerial(std::int32_t serial, int* year, int* month, int* day) {
  CivilFromDays(static_cast<std::int64_t>(serial) + kOleEpoch, year, month, day);
}

}  // namespace afx::calendar
