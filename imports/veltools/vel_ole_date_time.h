// CVelOleDateTime: calendar helpers on top of the platform's date value.
#pragma once

#include "platform/afx/ole_date_time.h"

class AFX_EXPORT CVelOleDateTime : public COleDateTime {
 public:
  using COleDateTime::COleDateTime;

  // The number of the last day of `month` of `year`: 28 to 31, with 29 for
  // February of a leap year (Gregorian rules). 0 for a month outside 1..12.
  static int GetMonthLastDayVel(int year, int month);
};
