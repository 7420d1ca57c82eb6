/*
 * Checks COleDateTime, a date held as a double that counts days from 30 December 1899, and
 * COleDateTimeSpan, a length of time in days. Before that origin the whole part counts backwards
 * while the fraction still runs forwards through the day, so the number does not grow steadily
 * with time. Many cases here exist for that break: conversion, rounding, addition and comparison
 * must all work on the moment and not on the raw number. The Fields helpers turn dates and
 * expected moments into the same text for comparison. A status of valid, null or invalid travels
 * with each value and passes through arithmetic and formatting.
 */
#include "platform/afx/ole_date_time.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

// One second as a fraction of a day, the unit of m_dt.
constexpr double kSecond = 1.0 / 86400.0;

struct Moment {
  int year, month, day, hour, minute, second;
};

// Reads a date back through its getters, without padding, so a date whose getters refuse shows -1
// in each field.
std::string Fields(const COleDateTime& d) {
  char text[64];
  std::snprintf(text, sizeof text, "%d-%d-%d %d:%d:%d", d.GetYear(), d.GetMonth(), d.GetDay(), d.GetHour(),
                d.GetMinute(), d.GetSecond());
  return text;
}

// Must keep the same pattern as the overload above, since the tests compare the two texts.
std::string Fields(const Moment& m) {
  char text[64];
  std::snprintf(text, sizeof text, "%d-%d-%d %d:%d:%d", m.year, m.month, m.day, m.hour, m.minute, m.second);
  return text;
}

COleDateTime Make(const Moment& m) { return COleDateTime(m.year, m.month, m.day, m.hour, m.minute, m.second); }

struct SerialCase {
  Moment moment;
  double value;
};

// Fields to value and back, over the origin, leap rules, negative values
// with a time of day and the ends of the range.
TEST(COleDateTime, SerialsBothWays) {
  // The whole part picks the day and the fraction's size the time within it: -1.25 is one day
  // before the origin at 0.25 of a day, 29 December 06:00, and -1.75 is the same day at 18:00. The
  // values 60 and 61 for 28 February and 1 March 1900 show that the count has no place for a 29
  // February that year.
  const SerialCase cases[] = {
      {{1899, 12, 30, 0, 0, 0}, 0.0},
      {{1899, 12, 31, 0, 0, 0}, 1.0},
      {{1900, 1, 1, 0, 0, 0}, 2.0},
      {{1900, 2, 28, 0, 0, 0}, 60.0},
      {{1900, 3, 1, 0, 0, 0}, 61.0},  // 1900 has no 29 February
      {{2000, 1, 1, 0, 0, 0}, 36526.0},
      {{2024, 2, 29, 0, 0, 0}, 45351.0},
      {{1899, 12, 30, 6, 0, 0}, 0.25},
      {{1899, 12, 29, 6, 0, 0}, -1.25},
      {{1899, 12, 29, 18, 0, 0}, -1.75},
      {{1899, 12, 28, 12, 0, 0}, -2.5},
      {{1800, 1, 1, 0, 0, 0}, -36522.0},
      {{100, 1, 1, 0, 0, 0}, -657434.0},
      {{9999, 12, 31, 0, 0, 0}, 2958465.0},
      {{2000, 1, 1, 12, 0, 0}, 36526.5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Fields(c.moment));
    const COleDateTime made = Make(c.moment);
    EXPECT_EQ(made.GetStatus(), COleDateTime::valid);
    // The tolerance of 1e-9 days is under a ten-thousandth of a second, so it hides no wrong
    // second.
    EXPECT_NEAR(made.m_dt, c.value, 1e-9);
    const COleDateTime read(c.value);
    EXPECT_EQ(read.GetStatus(), COleDateTime::valid);
    EXPECT_EQ(Fields(read), Fields(c.moment));
  }
}

TEST(COleDateTime, NegativeValueBelowOneDayIsOnTheOriginDay) {
  // -0.25 and 0.25 name the same moment.
  const COleDateTime d(-0.25);
  EXPECT_EQ(Fields(d), "1899-12-30 6:0:0");
  // Equality has to compare moments, because the two raw numbers differ.
  EXPECT_TRUE(d == COleDateTime(0.25));
}

TEST(COleDateTime, FieldsRoundToNearestSecond) {
  // Rounding works on the moment, so a negative value may round either way as a number. The fourth
  // case is 29 December 23:59:59.7, which moves from almost -2 to the origin day, 0. The fifth is
  // 28 December 00:00:00.3, which drops back to -2.
  const struct {
    double value;
    const char* fields;
  } cases[] = {
      {0.5 + 0.4 * kSecond, "1899-12-30 12:0:0"},
      {0.5 + 0.6 * kSecond, "1899-12-30 12:0:1"},
      {1.0 - 0.2 * kSecond, "1899-12-31 0:0:0"},  // rounds into the next day
      {-1.0 - 86399.7 * kSecond, "1899-12-30 0:0:0"},  // late on 29 December: to the next midnight
      {-2.0 - 0.3 * kSecond, "1899-12-28 0:0:0"},
      {36526.0 - 0.4 * kSecond, "2000-1-1 0:0:0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(Fields(COleDateTime(c.value)), c.fields);
  }
}

TEST(COleDateTime, BadFieldsGiveNonZeroAndInvalid) {
  // Fields out of range are refused, not carried over: 24:00:00 does not become the next day. 1900
  // is no leap year because it divides by 100 but not by 400, while 2000 below is one. Years run
  // from 100 to 9999.
  const Moment bad[] = {
      {2023, 2, 29, 0, 0, 0}, {1900, 2, 29, 0, 0, 0}, {2024, 2, 30, 0, 0, 0}, {2024, 4, 31, 0, 0, 0},
      {2024, 13, 1, 0, 0, 0}, {2024, 0, 1, 0, 0, 0},  {2024, 1, 0, 0, 0, 0},  {99, 12, 31, 0, 0, 0},
      {10000, 1, 1, 0, 0, 0}, {2024, 1, 1, 24, 0, 0}, {2024, 1, 1, 0, 60, 0}, {2024, 1, 1, 0, 0, 60},
      {2024, 1, 1, -1, 0, 0}, {2024, 1, 1, 0, -1, 0}, {2024, 1, 1, 0, 0, -1},
  };
  for (const auto& m : bad) {
    SCOPED_TRACE(Fields(m));
    COleDateTime d;
    EXPECT_NE(d.SetDateTime(m.year, m.month, m.day, m.hour, m.minute, m.second), 0);
    EXPECT_EQ(d.GetStatus(), COleDateTime::invalid);
    // On a date that is not valid the getters return -1, which lies outside each field's range.
    EXPECT_EQ(d.GetYear(), -1);
    EXPECT_EQ(d.GetDay(), -1);
    EXPECT_EQ(d.GetHour(), -1);
    EXPECT_EQ(d.GetDayOfWeek(), -1);
    EXPECT_EQ(d.Format("%Y"), "Invalid DateTime");
  }
  const Moment good[] = {{2024, 2, 29, 0, 0, 0}, {2000, 2, 29, 23, 59, 59}, {100, 1, 1, 0, 0, 0},
                         {9999, 12, 31, 23, 59, 59}};
  for (const auto& m : good) {
    SCOPED_TRACE(Fields(m));
    COleDateTime d;
    // Starts from null to show that a successful SetDateTime also resets the status.
    d.SetStatus(COleDateTime::null);
    EXPECT_EQ(d.SetDateTime(m.year, m.month, m.day, m.hour, m.minute, m.second), 0);
    EXPECT_EQ(d.GetStatus(), COleDateTime::valid);
    EXPECT_EQ(Fields(d), Fields(m));
  }
}

TEST(COleDateTime, SetDateAndSetTime) {
  COleDateTime d;
  EXPECT_EQ(d.SetDate(2023, 2, 28), 0);
  EXPECT_EQ(Fields(d), "2023-2-28 0:0:0");
  EXPECT_NE(d.SetDate(2023, 2, 29), 0);
  EXPECT_EQ(d.GetStatus(), COleDateTime::invalid);
  // SetTime replaces the whole value and does not keep the date: 18:00 gives 0.75 on the origin
  // day, and the earlier failure is forgotten.
  EXPECT_EQ(d.SetTime(18, 0, 0), 0);
  EXPECT_DOUBLE_EQ(d.m_dt, 0.75);
  EXPECT_NE(d.SetTime(12, 61, 0), 0);
  EXPECT_EQ(d.GetStatus(), COleDateTime::invalid);
}

TEST(COleDateTime, ValueOutsideRangeIsInvalid) {
  // The first and third values lie one whole day outside the range. NaN needs care because
  // comparisons with it are false, so a test such as "below the minimum or above the maximum"
  // would let it through.
  for (double v : {-657435.0, -1e9, 2958466.0, 1e300, std::numeric_limits<double>::quiet_NaN(),
                   std::numeric_limits<double>::infinity()}) {
    SCOPED_TRACE(v);
    COleDateTime d(v);
    EXPECT_EQ(d.GetStatus(), COleDateTime::invalid);
    EXPECT_EQ(d.GetYear(), -1);
    // A value set behind the status's back is still refused by the getters.
    d.SetStatus(COleDateTime::valid);
    // The getters and FormatIso check the range themselves and do not rely on the status alone.
    EXPECT_EQ(d.GetMonth(), -1);
    EXPECT_EQ(d.FormatIso(), "Invalid DateTime");
  }
  // The last day counts up to its final second. On the first day, later times make the number
  // smaller, so values down to almost -657435 are still valid.
  EXPECT_EQ(COleDateTime(2958465.0 + 86399 * kSecond).GetStatus(), COleDateTime::valid);
  EXPECT_EQ(COleDateTime(-657434.0 - 86399 * kSecond).GetStatus(), COleDateTime::valid);
}

TEST(COleDateTime, DayOfWeekAndDayOfYear) {
  // Days before the origin need a weekday calculation that copes with negative numbers: 24
  // December 1899 is day -6 and a Sunday. The day of the year starts at 1, so 29 February is 31 +
  // 29 = 60.
  const struct {
    Moment m;
    int day_of_week;  // 1 = Sunday
    int day_of_year;
  } cases[] = {
      {{1899, 12, 30, 0, 0, 0}, 7, 364},  {{1899, 12, 24, 0, 0, 0}, 1, 358}, {{2024, 2, 29, 0, 0, 0}, 5, 60},
      {{2024, 12, 31, 0, 0, 0}, 3, 366},  {{2023, 12, 31, 0, 0, 0}, 1, 365}, {{2024, 3, 1, 23, 59, 59}, 6, 61},
      {{1900, 12, 31, 0, 0, 0}, 2, 365},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Fields(c.m));
    const COleDateTime d = Make(c.m);
    EXPECT_EQ(d.GetDayOfWeek(), c.day_of_week);
    EXPECT_EQ(d.GetDayOfYear(), c.day_of_year);
  }
}

TEST(COleDateTime, ArithmeticAcrossMonthEndsAndTheOrigin) {
  // Raw addition fails before the origin: 29 December 18:00 is -1.75, and adding 0.5 gives -1.25,
  // which is 06:00 of the same day. Converted to steady time first, it is -0.25 + 0.5 = 0.25, the
  // right 30 December 06:00.
  const struct {
    Moment start;
    COleDateTimeSpan span;
    Moment end;
  } cases[] = {
      {{2024, 1, 31, 0, 0, 0}, COleDateTimeSpan(1, 0, 0, 0), {2024, 2, 1, 0, 0, 0}},
      {{2024, 2, 28, 0, 0, 0}, COleDateTimeSpan(1, 0, 0, 0), {2024, 2, 29, 0, 0, 0}},
      {{2023, 2, 28, 0, 0, 0}, COleDateTimeSpan(1, 0, 0, 0), {2023, 3, 1, 0, 0, 0}},
      {{1900, 2, 28, 0, 0, 0}, COleDateTimeSpan(1, 0, 0, 0), {1900, 3, 1, 0, 0, 0}},
      {{1999, 12, 31, 23, 59, 59}, COleDateTimeSpan(0, 0, 0, 1), {2000, 1, 1, 0, 0, 0}},
      {{2024, 3, 1, 0, 0, 0}, COleDateTimeSpan(-1, 0, 0, 0), {2024, 2, 29, 0, 0, 0}},
      {{1899, 12, 29, 6, 0, 0}, COleDateTimeSpan(0, 12, 0, 0), {1899, 12, 29, 18, 0, 0}},
      {{1899, 12, 29, 18, 0, 0}, COleDateTimeSpan(0, 12, 0, 0), {1899, 12, 30, 6, 0, 0}},
      {{1899, 12, 30, 6, 0, 0}, COleDateTimeSpan(0, -12, 0, 0), {1899, 12, 29, 18, 0, 0}},
      {{1899, 12, 31, 0, 0, 0}, COleDateTimeSpan(-2, 0, 0, 0), {1899, 12, 29, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Fields(c.start) + " + " + std::to_string(c.span.GetTotalDays()));
    const COleDateTime start = Make(c.start);
    const COleDateTime end = start + c.span;
    EXPECT_EQ(end.GetStatus(), COleDateTime::valid);
    EXPECT_EQ(Fields(end), Fields(c.end));
    // Takes the same step backwards, so each case also tests subtraction across the same boundary.
    EXPECT_EQ(Fields(end - c.span), Fields(c.start));
    EXPECT_NEAR((end - start).GetTotalDays(), c.span.GetTotalDays(), 1e-9);
  }
  EXPECT_DOUBLE_EQ((COleDateTime(2024, 3, 1, 0, 0, 0) - COleDateTime(2024, 2, 1, 0, 0, 0)).GetTotalDays(), 29.0);
  EXPECT_DOUBLE_EQ((COleDateTime(2023, 3, 1, 0, 0, 0) - COleDateTime(2023, 2, 1, 0, 0, 0)).GetTotalDays(), 28.0);
  COleDateTime d(2024, 12, 31, 0, 0, 0);
  d += COleDateTimeSpan(1.0);
  EXPECT_EQ(Fields(d), "2025-1-1 0:0:0");
}

TEST(COleDateTime, SumOutsideRangeAndNonValidOperands) {
  const COleDateTime last(9999, 12, 31, 0, 0, 0);
  EXPECT_EQ((last + COleDateTimeSpan(1.0)).GetStatus(), COleDateTime::invalid);
  COleDateTime null_date;
  null_date.SetStatus(COleDateTime::null);
  COleDateTime bad;
  // Uses a date that does not exist to obtain an invalid operand.
  bad.SetDate(2023, 2, 29);
  // The status of the operands carries over to the result. Invalid outranks null, and a null span
  // makes the date null as well.
  EXPECT_EQ((null_date + COleDateTimeSpan(1.0)).GetStatus(), COleDateTime::null);
  EXPECT_EQ((bad + COleDateTimeSpan(1.0)).GetStatus(), COleDateTime::invalid);
  EXPECT_EQ((last - null_date).GetStatus(), COleDateTimeSpan::null);
  EXPECT_EQ((null_date - bad).GetStatus(), COleDateTimeSpan::invalid);
  COleDateTimeSpan null_span;
  null_span.SetStatus(COleDateTimeSpan::null);
  EXPECT_EQ((last + null_span).GetStatus(), COleDateTime::null);
}

TEST(COleDateTime, ComparisonFollowsTime) {
  const COleDateTime morning(-1.25);  // 29 December 1899 06:00
  const COleDateTime evening(-1.75);  // 29 December 1899 18:00
  // As raw numbers -1.25 is greater than -1.75, yet 06:00 comes before 18:00, so comparing m_dt
  // directly would get this wrong.
  EXPECT_TRUE(morning < evening);
  EXPECT_TRUE(evening > morning);
  EXPECT_TRUE(morning <= morning);
  EXPECT_TRUE(evening < COleDateTime(0.0));
  EXPECT_TRUE(COleDateTime(-2.0) < morning);
  EXPECT_FALSE(morning == evening);
  COleDateTime null_a;
  null_a.SetStatus(COleDateTime::null);
  // Holds a different number from null_a, so their equality rests on the status alone. A null date
  // does not equal a valid one, and ordering against it is false both ways.
  COleDateTime null_b(5.0);
  null_b.SetStatus(COleDateTime::null);
  EXPECT_TRUE(null_a == null_b);
  EXPECT_FALSE(null_a == COleDateTime());
  EXPECT_FALSE(null_a < morning);
  EXPECT_FALSE(morning < null_a);
}

TEST(COleDateTime, FormatPatterns) {
  const COleDateTime d(2024, 2, 9, 7, 5, 3);
  // Only the specifiers in the first three rows are replaced here. %x and %A are copied through
  // unchanged, as is a lone % at the end, so a pattern may contain them as text.
  const struct {
    const char* pattern;
    const char* text;
  } cases[] = {
      {"%Y-%m-%d %H:%M:%S", "2024-02-09 07:05:03"},
      {"%d.%m.%Y", "09.02.2024"},
      {"100%% %Y", "100% 2024"},
      {"%x|%A|ż", "%x|%A|ż"},
      {"koniec %", "koniec %"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(d.Format(c.pattern), c.text) << c.pattern;
  // %Y does not pad the year, whereas FormatIso writes four digits, 0100.
  EXPECT_EQ(COleDateTime(100, 1, 1, 0, 0, 0).Format("%Y"), "100");
  EXPECT_EQ(d.Format(nullptr), "");
  COleDateTime null_date;
  null_date.SetStatus(COleDateTime::null);
  EXPECT_EQ(null_date.Format("%Y"), "");
  EXPECT_EQ(null_date.FormatIso(), "");
  COleDateTime bad;
  bad.SetStatus(COleDateTime::invalid);
  EXPECT_EQ(bad.Format("%Y"), "Invalid DateTime");
}

TEST(COleDateTime, FormatIso) {
  // The time is left out when the value, rounded to a second, falls on midnight: 0.3 s past gives
  // only the date, while 0.6 s past gives T00:00:01. Readers must therefore accept both forms.
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {0.0, "1899-12-30"},
      {36526.0, "2000-01-01"},
      {45351.0 + 13.0 / 24 + 5.0 / 1440 + 9 * kSecond, "2024-02-29T13:05:09"},
      {-1.25, "1899-12-29T06:00:00"},
      {-657434.0, "0100-01-01"},
      {36526.0 + 0.3 * kSecond, "2000-01-01"},  // rounds to midnight
      {36526.0 + 0.6 * kSecond, "2000-01-01T00:00:01"},
  };
  for (const auto& c : cases) EXPECT_EQ(COleDateTime(c.value).FormatIso(), c.text) << c.value;
}

TEST(COleDateTimeSpan, ComponentsCarryTheSign) {
  const COleDateTimeSpan span(1, 2, 3, 4);
  EXPECT_EQ(span.GetDays(), 1);
  EXPECT_EQ(span.GetHours(), 2);
  EXPECT_EQ(span.GetMinutes(), 3);
  EXPECT_EQ(span.GetSeconds(), 4);
  // 86400 + 2 * 3600 + 3 * 60 + 4 = 93784.
  EXPECT_NEAR(span.GetTotalSeconds(), 93784.0, 1e-6);
  const COleDateTimeSpan back = -span;
  // Each part of a negative span is negative, so the parts still add up to the whole.
  EXPECT_EQ(back.GetDays(), -1);
  EXPECT_EQ(back.GetHours(), -2);
  EXPECT_EQ(back.GetMinutes(), -3);
  EXPECT_EQ(back.GetSeconds(), -4);
  // Just under a day rounds to a whole day, consistently in every part.
  const COleDateTimeSpan almost(1.0 - 0.2 * kSecond);
  EXPECT_EQ(almost.GetDays(), 1);
  EXPECT_EQ(almost.GetHours(), 0);
  EXPECT_EQ(COleDateTimeSpan(std::nan("")).GetStatus(), COleDateTimeSpan::invalid);
}

TEST(COleDateTime, CurrentTimeIsValid) {
  const COleDateTime now = COleDateTime::GetCurrentTime();
  EXPECT_EQ(now.GetStatus(), COleDateTime::valid);
  // The clock's value is not predictable, so only a lower bound on the year is checked.
  EXPECT_GE(now.GetYear(), 2024);
}

}  // namespace
