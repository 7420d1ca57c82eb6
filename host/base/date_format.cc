#include "host/base/date_format.h"

#include <cmath>
#include <cstdint>

namespace tras_host {
namespace {

// Days from 1 March of year 0 (proleptic Gregorian) to 30 December 1899.
constexpr std::int64_t kEpochShift = 693899;

void Put2(char* out, int v) {
  out[0] = static_cast<char>('0' + v / 10);
  out[1] = static_cast<char>('0' + v % 10);
}

// The day and the time of day (in seconds, rounded) of a serial with a
// fraction. Before the epoch the whole part counts days back while the
// fraction still runs forward from that day's midnight (-1.25 is
// 29 December 1899 06:00).
void SplitTime(double serial, std::int64_t* day, std::int64_t* seconds) {
  double whole = std::trunc(serial);
  *day = static_cast<std::int64_t>(whole);
  *seconds = std::llround(std::fabs(serial - whole) * 86400.0);
  if (*seconds >= 86400) {
    // Rounded up to the next midnight, which is the next day in time order
    // on either side of the epoch; at the end of the range, its last second.
    if (*day == afx::calendar::kLastSerial) {
      *seconds = 86399;
      return;
    }
    *seconds -= 86400;
    *day += 1;
  }
}

}  // namespace

std::size_t FormatDate(double serial, char* out) {
  if (!IsWritableDate(serial)) return 0;
  std::int64_t day;
  std::int64_t seconds = 0;
  if (serial == static_cast<double>(static_cast<std::int64_t>(serial))) {
    day = static_cast<std::int64_t>(serial);  // a whole day, as every D field holds
  } else {
    SplitTime(serial, &day, &seconds);
  }
  // Civil date from a day count (the era algorithm over 400-year cycles).
  std::int64_t z = day + kEpochShift;
  std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  std::int64_t doe = z - era * 146097;
  std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  std::int64_t mp = (5 * doy + 2) / 153;
  int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  std::int64_t y = yoe + era * 400 + (m <= 2 ? 1 : 0);
  if (y < afx::calendar::kFirstYear || y > afx::calendar::kLastYear) return 0;
  int year = static_cast<int>(y);
  Put2(out, year / 100);
  Put2(out + 2, year % 100);
  out[4] = '-';
  Put2(out + 5, m);
  out[7] = '-';
  Put2(out + 8, d);
  if (seconds == 0) return 10;
  out[10] = 'T';
  Put2(out + 11, static_cast<int>(seconds / 3600));
  out[13] = ':';
  Put2(out + 14, static_cast<int>(seconds / 60 % 60));
  out[16] = ':';
  Put2(out + 17, static_cast<int>(seconds % 60));
  return 19;
}

}  // namespace tras_host
