// The period loader of source 2, bookkeeping with a table of fiscal years.
// CBrixParam::LadujOkresy hands its work here.
#pragma once

#include "core/rok_info.h"
#include "periods/year_filter.h"
#include "platform/afx/array.h"

// Empties okresy, then appends one record for each row of the current
// entity's year table "lata" that passes the year filter, in the order in
// which the engine yields the rows (no sorting is asked for). Each row is a fiscal
// year with its own first and last day:
//
//   FIELD        READ AS            GOES TO
//   lt_Rok       text               szRok (cut to fit); its number, taken as
//                                   the runtime's atol takes it, meets the
//                                   year filter
//   lt_Od        date               dtOd; blank: the valid zero date
//   lt_Do        date               dtDo; blank: the valid zero date
//   lt_Wariant   number             byWariant: cut toward zero to a 32-bit
//                                   whole number, its low 8 bits
//   lt_bozatw    whole number       bBOZatw: true when non-zero
//
// The other members keep the zero start of a new record: szNazwa and
// szMiesiac empty, nRezerwa 0, bBlokada false, oWartosc 0 with status valid.
//
// Opens "lata" of the entity folder of the current source
// (CTrasRecordset::m_pParam), so an entity must have been made current. 0 on
// success (also for an empty table), -1 on an engine failure or a row that
// cannot be read, with the records appended before it kept.
int LoadBrixPeriods(const YearFilter& filter, CArray<_tagROKINFO, _tagROKINFO>& okresy);
