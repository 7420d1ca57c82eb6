/*
 * Takes month lengths from the platform's calendar, passing year and month through unchanged.
 */
#include "imports/veltools/vel_ole_date_time.h"

#include "platform/afx/calendar.h"

int CVelOleDateTime::GetMonthLastDayVel(int year, int month) {
  return afx::calendar::DaysInMonth(year, month);
}
