/*
 * Checks the day-serial arithmetic against a running count over the supported range, and the two
 * date predicates against a table of edge dates.
 */
#include "platform/afx/calendar.h"

#include <gtest/gtest.h>

namespace {

using namespace afx::calendar;

// The reader's serial from the table of month starts is the calendar's own
// on every real day of the range, and the serials run on without a gap.
TEST(Calendar, SerialOfRealDayIsSerialFromDateOnEveryDayOfTheRange) {
  // Goes up by one per real day, so a skipped or repeated serial fails at the first day it
  // affects.
  std::int32_t expected = kFirstSerial;
  for (int year = kFirstYear; year <= kLastYear; ++year) {
    for (int month = 1; month <= 12; ++month) {
      for (int day = 1; day <= DaysInMonth(year, month); ++day) {
        ASSERT_EQ(SerialOfRealDay(year, month, day), SerialFromDate(year, month, day)) << year << "-" << month << "-" << day;
        ASSERT_EQ(SerialOfRealDay(year, month, day), expected) << year << "-" << month << "-" << day;
        ++expected;
      }
    }
  }
  EXPECT_EQ(expected, kLastSerial + 1);
  // Serial 0 falls on 30 December 1899; year 1 lies below the valid range, yet both functions must
  // agree there too.
  EXPECT_EQ(SerialOfRealDay(1899, 12, 30), 0);
  EXPECT_EQ(SerialOfRealDay(1, 1, 1), SerialFromDate(1, 1, 1));
}

TEST(Calendar, RealDaysAndTheRange) {
  // A date can be real and still not valid: years 99 and 10000 exist in the calendar but lie
  // outside 100 to 9999. 1900 has no 29 February, as a century year is a leap year only when 400
  // divides it.
  struct Case {
    int year, month, day;
    bool real, valid;
  } cases[] = {
      {2024, 2, 29, true, true},   {2023, 2, 29, false, false}, {1900, 2, 29, false, false},
      {2000, 2, 29, true, true},   {2024, 4, 31, false, false}, {2024, 13, 1, false, false},
      {2024, 0, 1, false, false},  {2024, 1, 0, false, false},  {99, 12, 31, true, false},
      {100, 1, 1, true, true},     {9999, 12, 31, true, true},  {10000, 1, 1, true, false},
      {0, 1, 1, false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsRealDay(c.year, c.month, c.day), c.real) << c.year << "-" << c.month << "-" << c.day;
    EXPECT_EQ(IsValidDate(c.year, c.month, c.day), c.valid) << c.year << "-" << c.month << "-" << c.day;
  }
}

}  // namespace
