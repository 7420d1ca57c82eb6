/*
 * Converts between calendar fields and a day count whose fraction is the time of day, and
 * compares, adds and formats such values. Values before day 0 do not grow with time, so
 * comparisons and sums first map them to a linear count with ToLinear, and a sum is mapped back
 * with FromLinear. Reading goes through Split, which rounds to the second once and derives the
 * fields from that, so the getters and both formatters agree. Assignment from a DATE sets the
 * status by range, which is also how a sum that leaves the range becomes invalid.
 */
#include "platform/afx/ole_date_time.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <string>

#include "platform/afx/calendar.h"

namespace {

constexpr std::int64_t kSecondsPerDay = 86400;
using afx::calendar::kFirstSerial;
using afx::calendar::kLastSerial;

bool InRange(DATE dt) { return afx::calendar::IsInDateRange(dt); }

// A date value as a count of days that grows with time: the day plus the
// forward fraction of the day, whatever the sign of the day.
double ToLinear(DATE dt) {
  // -1.25 has day -1 and fraction 0.25, giving -0.75; -1.75 gives -0.25, which is later.
  const double day = std::trunc(dt);
  return day + std::fabs(dt - day);
}

// Inverse of ToLinear: floor, not trunc, finds the day, so -0.75 splits into day -1 and fraction
// 0.25 and returns -1.25.
DATE FromLinear(double linear) {
  const double day = std::floor(linear);
  const double fraction = linear - day;
  return day >= 0 ? day + fraction : day - fraction;
}

struct Fields {
  int year, month, day, hour, minute, second;
  std::int32_t serial;  // of the day, after rounding
};

// The calendar fields of a value rounded to the nearest second; false for a
// value outside the range of dates.
bool Split(DATE dt, Fields* f) {
  // Checked before the cast below, because converting a double that does not fit the integer is
  // undefined.
  if (!InRange(dt)) return false;
  const double whole = std::trunc(dt);
  std::int64_t serial = static_cast<std::int64_t>(whole);
  std::int64_t seconds = std::llround(std::fabs(dt - whole) * static_cast<double>(kSecondsPerDay));
  if (seconds >= kSecondsPerDay) {  // rounds up to the next midnight
    // The fraction runs forward on negative days too, so the carry adds a day on either side of 0:
    // -1.999999 rounds to 86400 seconds of day -1 and becomes day 0, 00:00.
    seconds -= kSecondsPerDay;
    ++serial;
  }
  // Checked again, since rounding up in the last half second of the final day leaves the range.
  if (serial < kFirstSerial || serial > kLastSerial) return false;
  f->serial = static_cast<std::int32_t>(serial);
  afx::calendar::DateFromSerial(f->serial, &f->year, &f->month, &f->day);
  f->hour = static_cast<int>(seconds / 3600);
  f->minute = static_cast<int>(seconds / 60 % 60);
  f->second = static_cast<int>(seconds % 60);
  return true;
}

bool Compose(int year, int month, int day, int hour, int minute, int second, DATE* dt) {
  if (!afx::calendar::IsValidDate(year, month, day)) return false;
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) return false;
  const std::int32_t serial = afx::calendar::SerialFromDate(year, month, day);
  // At most 86399/86400, so the time never spills into another day. On negative days it is
  // subtracted: 29 December 1899 06:00 is -1 - 0.25 = -1.25.
  const double time = static_cast<double>(hour * 3600 + minute * 60 + second) / kSecondsPerDay;
  *dt = serial >= 0 ? serial + time : serial - time;
  return true;
}

template <class Status>
Status Combine(Status a, Status b) {
  if (a == Status::invalid || b == Status::invalid) return Status::invalid;
  if (a == Status::null || b == Status::null) return Status::null;
  return Status::valid;
}

constexpr const char kInvalidText[] = "Invalid DateTime";

}  // namespace

// ---- COleDateTimeSpan ----

COleDateTimeSpan::COleDateTimeSpan(double dblSpanSrc)
    : m_span(dblSpanSrc), m_status(std::isnan(dblSpanSrc) ? invalid : valid) {}

COleDateTimeSpan::COleDateTimeSpan(long lDays, int nHours, int nMins, int nSecs) {
  SetDateTimeSpan(lDays, nHours, nMins, nSecs);
}

void COleDateTimeSpan::SetDateTimeSpan(long lDays, int nHours, int nMins, int nSecs) {
  // The parts are not range-checked and may be negative: 36 hours give 1.5 days.
  m_span = static_cast<double>(lDays) + nHours / 24.0 + nMins / (24.0 * 60.0) +
           nSecs / static_cast<double>(kSecondsPerDay);
  m_status = valid;
}

namespace {
// The four getters split this one rounded total, so a span just short of a day reads as 1 day
// 00:00:00, not 23:59:60. Division and % truncate toward zero: -1.5 days is -129600 seconds, read
// as -1 day and -12 hours.
std::int64_t RoundedSeconds(double span) {
  return std::llround(span * static_cast<double>(kSecondsPerDay));
}
}  // namespace

long COleDateTimeSpan::GetDays() const { return static_cast<long>(RoundedSeconds(m_span) / kSecondsPerDay); }
int COleDateTimeSpan::GetHours() const { return static_cast<int>(RoundedSeconds(m_span) / 3600 % 24); }
int COleDateTimeSpan::GetMinutes() const { return static_cast<int>(RoundedSeconds(m_span) / 60 % 60); }
int COleDateTimeSpan::GetSeconds() const { return static_cast<int>(RoundedSeconds(m_span) % 60); }

COleDateTimeSpan COleDateTimeSpan::operator+(const COleDateTimeSpan& other) const {
  COleDateTimeSpan r(m_span + other.m_span);
  r.m_status = Combine(m_status, other.m_status);
  return r;
}

COleDateTimeSpan COleDateTimeSpan::operator-(const COleDateTimeSpan& other) const {
  COleDateTimeSpan r(m_span - other.m_span);
  r.m_status = Combine(m_status, other.m_status);
  return r;
}

COleDateTimeSpan COleDateTimeSpan::operator-() const {
  COleDateTimeSpan r(-m_span);
  r.m_status = m_status;
  return r;
}

bool COleDateTimeSpan::operator==(const COleDateTimeSpan& other) const {
  // Lengths are compared as exact doubles, without the rounding of the getters.
  return m_status == other.m_status && (m_status != valid || m_span == other.m_span);
}

bool COleDateTimeSpan::operator<(const COleDateTimeSpan& other) const {
  return m_status == valid && other.m_status == valid && m_span < other.m_span;
}

bool COleDateTimeSpan::operator<=(const COleDateTimeSpan& other) const {
  return m_status == valid && other.m_status == valid && m_span <= other.m_span;
}

// ---- COleDateTime ----

COleDateTime::COleDateTime(DATE dtSrc) { *this = dtSrc; }

COleDateTime::COleDateTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec) {
  SetDateTime(nYear, nMonth, nDay, nHour, nMin, nSec);
}

COleDateTime& COleDateTime::operator=(DATE dtSrc) {
  m_dt = dtSrc;
  m_status = InRange(dtSrc) ? valid : invalid;
  return *this;
}

COleDateTime COleDateTime::GetCurrentTime() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  COleDateTime result;
  if (now == static_cast<std::time_t>(-1) || !localtime_r(&now, &local)) {
    result.m_status = invalid;
    return result;
  }
  // A leap second (60) counts as the last second of its minute.
  result.SetDateTime(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                     local.tm_sec > 59 ? 59 : local.tm_sec);
  return result;
}

int COleDateTime::SetDateTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec) {
  DATE dt = 0.0;
  if (!Compose(nYear, nMonth, nDay, nHour, nMin, nSec, &dt)) {
    m_dt = 0.0;
    m_status = invalid;
    return 1;
  }
  m_dt = dt;
  m_status = valid;
  return 0;
}

int COleDateTime::SetDate(int nYear, int nMonth, int nDay) { return SetDateTime(nYear, nMonth, nDay, 0, 0, 0); }

// 30 December 1899 is day 0, so the value is the bare fraction: 06:00 gives 0.25.
int COleDateTime::SetTime(int nHour, int nMin, int nSec) { return SetDateTime(1899, 12, 30, nHour, nMin, nSec); }

namespace {
// Runs `get` on the fields of a valid date in range; -1 otherwise.
template <class Get>
int Field(const COleDateTime& date, Get get) {
  Fields f{};
  // m_dt and m_status are public and can disagree, so Split tests the range even when the status
  // is valid.
  if (date.m_status != COleDateTime::valid || !Split(date.m_dt, &f)) return -1;
  return get(f);
}
}  // namespace

int COleDateTime::GetYear() const { return Field(*this, [](const Fields& f) { return f.year; }); }
int COleDateTime::GetMonth() const { return Field(*this, [](const Fields& f) { return f.month; }); }
int COleDateTime::GetDay() const { return Field(*this, [](const Fields& f) { return f.day; }); }
int COleDateTime::GetHour() const { return Field(*this, [](const Fields& f) { return f.hour; }); }
int COleDateTime::GetMinute() const { return Field(*this, [](const Fields& f) { return f.minute; }); }
int COleDateTime::GetSecond() const { return Field(*this, [](const Fields& f) { return f.second; }); }

// The added 7 makes the remainder non-negative for days before 0: serial 0 gives 6 + 1 = 7; serial
// -8 gives -2 + 7 = 5, then 6, a Friday.
int COleDateTime::GetDayOfWeek() const {
  // Day 0, 30 December 1899, was a Saturday (7).
  return Field(*this, [](const Fields& f) { return static_cast<int>(((f.serial + 6) % 7 + 7) % 7) + 1; });
}

int COleDateTime::GetDayOfYear() const {
  return Field(*this, [](const Fields& f) {
    return static_cast<int>(f.serial - afx::calendar::SerialFromDate(f.year, 1, 1)) + 1;
  });
}

bool COleDateTime::operator==(const COleDateTime& other) const {
  // -0.25 and 0.25 both map to 0.25 and are equal: they are the same moment.
  return m_status == other.m_status && (m_status != valid || ToLinear(m_dt) == ToLinear(other.m_dt));
}

bool COleDateTime::operator<(const COleDateTime& other) const {
  return m_status == valid && other.m_status == valid && ToLinear(m_dt) < ToLinear(other.m_dt);
}

bool COleDateTime::operator<=(const COleDateTime& other) const {
  return m_status == valid && other.m_status == valid && ToLinear(m_dt) <= ToLinear(other.m_dt);
}

COleDateTimeSpan COleDateTime::operator-(const COleDateTime& other) const {
  // From 29 December 1899 18:00 (-1.75) to the next noon (0.5) is 0.5 + 0.25 = 0.75 days;
  // subtracting the raw values would give 2.25.
  COleDateTimeSpan span(ToLinear(m_dt) - ToLinear(other.m_dt));
  const DateTimeStatus status = Combine(m_status, other.m_status);
  // The cast relies on both enums giving valid, invalid and null the same numbers.
  span.m_status = static_cast<COleDateTimeSpan::DateTimeSpanStatus>(status);
  if (status != valid) span.m_span = 0.0;
  return span;
}

COleDateTime COleDateTime::operator+(const COleDateTimeSpan& span) const {
  COleDateTime result;
  const DateTimeStatus status =
      Combine(m_status, static_cast<DateTimeStatus>(span.m_status));
  if (status != valid) {
    result.m_status = status;
    return result;
  }
  // 0.25 minus half a day is -0.25 in linear days, stored as -1.75, 18:00 of the day before.
  result = FromLinear(ToLinear(m_dt) + span.m_span);  // out of range: invalid
  return result;
}

COleDateTime COleDateTime::operator-(const COleDateTimeSpan& span) const { return *this + (-span); }

CString COleDateTime::Format(const char* pFormat) const {
  if (m_status == null || !pFormat) return CString();
  Fields f{};
  if (m_status != valid || !Split(m_dt, &f)) return CString(kInvalidText);
  std::string out;
  char number[16];
  for (const char* p = pFormat; *p; ++p) {
    // A lone % at the end of the pattern is copied too.
    if (*p != '%' || p[1] == '\0') {
      out += *p;
      continue;
    }
    const char conversion = *++p;
    int value = 0;
    switch (conversion) {
      case 'Y': value = f.year; break;
      case 'm': value = f.month; break;
      case 'd': value = f.day; break;
      case 'H': value = f.hour; break;
      case 'M': value = f.minute; break;
      case 'S': value = f.second; break;
      case '%': out += '%'; continue;
      default:
        out += '%';
        out += conversion;
        continue;
    }
    // The year is not padded: year 100 prints as 100 here, but as 0100 in FormatIso.
    std::snprintf(number, sizeof number, conversion == 'Y' ? "%d" : "%02d", value);
    out += number;
  }
  return CString(out);
}

CString COleDateTime::FormatIso() const {
  if (m_status == null) return CString();
  Fields f{};
  if (m_status != valid || !Split(m_dt, &f)) return CString(kInvalidText);
  char text[32];
  // The fields are already rounded, so 0.3 seconds before midnight prints as the next day's date
  // alone.
  if (f.hour == 0 && f.minute == 0 && f.second == 0) {
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", f.year, f.month, f.day);
  } else {
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", f.year, f.month, f.day, f.hour, f.minute,
                  f.second);
  }
  return CString(text);
}
