// The year and month helpers of source 1, whose month table stores a year as
// two digits: 0 to 49 stand for 2000 to 2049, 50 to 99 for 1950 to 1999.
// LoadLumoPeriods, the period loading of that source that
// CLumoParam::LadujOkresy hands its work to, stands beside them.
#pragma once

#include "core/rok_info.h"
#include "periods/year_filter.h"
#include "platform/afx/array.h"
#include "platform/afx/cstring.h"
#include "platform/afx/types.h"

// Stored year to four-digit year: below 50 plus 2000, else plus 1900. No
// range check; a sum beyond the int range wraps as two's complement.
AFX_EXPORT int Lumo_DOSRok2KVRok(int nRok);

// Four-digit year to stored year: from 2000 on minus 2000, else minus 1900.
// No range check; a difference beyond the int range wraps as two's
// complement. Undoes Lumo_DOSRok2KVRok for 1950..2049 and 0..99.
AFX_EXPORT int Lumo_KVRok2DOSRok(int nRok);

// The full name of month 1..12 in the user's locale ("marzec" under
// pl_PL.UTF-8), as the locale service gives it. Where the service has no
// name (a locale the machine lacks), and for a number outside 1..12, the
// number itself written with "%d".
AFX_EXPORT CString Lumo_GetNazwaMies(int nMiesiac);

// Empties okresy, then appends one record per stored year of the current
// entity's month table "MIESIACE" (read in the order ROK, MIESIAC; see
// lumo_periods.cc), from the entity folder of the current source
// (CTrasRecordset::m_pParam), so an entity must have been made current. 0 on
// success, -1 on an engine failure or a row whose year or month is out of
// range; the records appended before a failure stay.
int LoadLumoPeriods(const YearFilter& filter, CArray<_tagROKINFO, _tagROKINFO>& okresy);
