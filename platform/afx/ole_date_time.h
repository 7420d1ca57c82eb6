// COleDateTime: the platform's date-and-time value. m_dt counts days from
// 30 December 1899 00:00 with the time of day as its fraction; before that
// day the whole part counts days back and the fraction still runs forward
// from that day's midnight (-1.25 is 29 December 1899 06:00), so the value
// is not monotonic in time below 0. Valid values span 1 January 100 to
// 31 December 9999. m_status tells whether the value holds a date (valid), a
// failed conversion (invalid) or no date at all (null). COleDateTimeSpan is
// the difference of two dates, in days.
#pragma once

#include "platform/afx/cstring.h"
#include "platform/afx/types.h"

// The platform's date value (see COleDateTime).
using DATE = double;

class AFX_EXPORT COleDateTimeSpan {
 public:
  enum DateTimeSpanStatus { valid = 0, invalid = 1, null = 2 };

  COleDateTimeSpan() = default;
  // A span of dblSpanSrc days; not-a-number gives an invalid span.
  COleDateTimeSpan(double dblSpanSrc);  // NOLINT: implicit, as the platform's
  COleDateTimeSpan(long lDays, int nHours, int nMins, int nSecs);

  void SetDateTimeSpan(long lDays, int nHours, int nMins, int nSecs);
  DateTimeSpanStatus GetStatus() const { return m_status; }
  void SetStatus(DateTimeSpanStatus status) { m_status = status; }

  double GetTotalDays() const { return m_span; }
  double GetTotalHours() const { return m_span * 24.0; }
  double GetTotalMinutes() const { return m_span * 24.0 * 60.0; }
  double GetTotalSeconds() const { return m_span * 24.0 * 60.0 * 60.0; }
  // Whole days and the hour, minute and second parts of the span rounded to
  // the nearest second; all carry the span's sign.
  long GetDays() const;
  int GetHours() const;
  int GetMinutes() const;
  int GetSeconds() const;

  // A non-valid operand makes the result invalid (or null when neither
  // operand is invalid and one is null).
  COleDateTimeSpan operator+(const COleDateTimeSpan& other) const;
  COleDateTimeSpan operator-(const COleDateTimeSpan& other) const;
  COleDateTimeSpan operator-() const;
  COleDateTimeSpan& operator+=(const COleDateTimeSpan& other) { return *this = *this + other; }
  COleDateTimeSpan& operator-=(const COleDateTimeSpan& other) { return *this = *this - other; }

  // Equal when status and (for valid spans) length agree; the orderings are
  // false when either span is not valid.
  bool operator==(const COleDateTimeSpan& other) const;
  bool operator!=(const COleDateTimeSpan& other) const { return !(*this == other); }
  bool operator<(const COleDateTimeSpan& other) const;
  bool operator>(const COleDateTimeSpan& other) const { return other < *this; }
  bool operator<=(const COleDateTimeSpan& other) const;
  bool operator>=(const COleDateTimeSpan& other) const { return other <= *this; }

  double m_span = 0.0;
  DateTimeSpanStatus m_status = valid;
};

class AFX_EXPORT COleDateTime {
 public:
  enum DateTimeStatus { valid = 0, invalid = 1, null = 2 };

  // Value 0 (30 December 1899 00:00), status valid.
  COleDateTime() = default;
  // Status valid for a value in the range of dates, invalid otherwise
  // (including not-a-number); the value is kept either way.
  COleDateTime(DATE dtSrc);  // NOLINT: implicit, as the platform's
  // As SetDateTime.
  COleDateTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec);

  COleDateTime& operator=(DATE dtSrc);

  // The current local date and time, to the second.
  static COleDateTime GetCurrentTime();

  // Set the value from calendar fields: year 100..9999, a real day of the
  // month, hour 0..23, minute and second 0..59. Return 0 with status valid on
  // success; on a field out of range return 1 and set value 0, status
  // invalid. SetDate sets midnight of the day; SetTime sets that time on
  // 30 December 1899 (value 0 to 1).
  int SetDateTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec);
  int SetDate(int nYear, int nMonth, int nDay);
  int SetTime(int nHour, int nMin, int nSec);

  DateTimeStatus GetStatus() const { return m_status; }
  void SetStatus(DateTimeStatus status) { m_status = status; }

  // Calendar fields of the value rounded to the nearest second; -1 when the
  // status is not valid or the value lies outside the range of dates.
  // GetDayOfWeek counts 1 for Sunday to 7 for Saturday; GetDayOfYear 1 for
  // 1 January.
  int GetYear() const;
  int GetMonth() const;
  int GetDay() const;
  int GetHour() const;
  int GetMinute() const;
  int GetSecond() const;
  int GetDayOfWeek() const;
  int GetDayOfYear() const;

  // Comparisons in time order (so 29 December 1899 18:00, -1.75, is after
  // 06:00 of that day, -1.25). Equal when status and (for valid dates) the
  // moment agree; the orderings are false when either date is not valid.
  bool operator==(const COleDateTime& other) const;
  bool operator!=(const COleDateTime& other) const { return !(*this == other); }
  bool operator<(const COleDateTime& other) const;
  bool operator>(const COleDateTime& other) const { return other < *this; }
  bool operator<=(const COleDateTime& other) const;
  bool operator>=(const COleDateTime& other) const { return other <= *this; }

  // Date arithmetic in time order. A non-valid operand makes the result
  // invalid (or null when neither is invalid and one is null); a sum outside
  // the range of dates is invalid.
  COleDateTimeSpan operator-(const COleDateTime& other) const;
  COleDateTime operator+(const COleDateTimeSpan& span) const;
  COleDateTime operator-(const COleDateTimeSpan& span) const;
  COleDateTime& operator+=(const COleDateTimeSpan& span) { return *this = *this + span; }
  COleDateTime& operator-=(const COleDateTimeSpan& span) { return *this = *this - span; }

  // The value written by a pattern in which %Y (year), %m (month 01-12),
  // %d (day 01-31), %H, %M, %S (two digits each) and %% are replaced and
  // every other character is copied as it is. "" for a null date (or a null
  // pattern), "Invalid DateTime" for an invalid one or a value outside the
  // range of dates.
  CString Format(const char* pFormat) const;
  // "YYYY-MM-DD" when the value (rounded to the second) is a midnight,
  // "YYYY-MM-DDTHH:MM:SS" otherwise; "" and "Invalid DateTime" as Format.
  CString FormatIso() const;

  DATE m_dt = 0.0;
  DateTimeStatus m_status = valid;
};
