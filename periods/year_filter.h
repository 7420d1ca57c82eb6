// YearFilter: the year filter of period loading as the bookkeeping sources'
// hosts set it (m_nFiltrRoku, m_nRokOd): the value 1, and only 1, of the
// switch turns it on, and then periods of years before the first year are
// skipped.
#pragma once

#include "platform/afx/types.h"

struct YearFilter {
  LONG switch_value;  // m_nFiltrRoku
  LONG first_year;    // m_nRokOd

  // Whether a period of this year is left out.
  bool Skips(LONG year) const { return switch_value == 1 && year < first_year; }
};
