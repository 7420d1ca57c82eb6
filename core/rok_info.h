// _tagROKINFO: one accounting period of the current entity, as the library
// hands it to the host in a CArray<_tagROKINFO,_tagROKINFO>. A plain
// structure: default construction sets only the three value members (value
// 0, status valid); copying copies every member whole. The period array
// zero-fills new elements before constructing them, so a record that a loader
// appends starts all zero.
#pragma once

#include "platform/afx/ole_currency.h"
#include "platform/afx/ole_date_time.h"
#include "platform/afx/types.h"

struct _tagROKINFO {
  int nRezerwa;         // written by no loader; 0
  char szNazwa[31];     // display name, at most 30 bytes of UTF-8 and a zero
  char szRok[5];        // the year as text
  char szMiesiac[3];    // the month as text
  COleDateTime dtOd;    // first day
  COleDateTime dtDo;    // last day
  BYTE byWariant;       // variant number: the low 8 bits of a whole number
  bool bBlokada;        // lock flag
  COleCurrency oWartosc;  // a further value with a status; read by nothing in the library
  bool bBOZatw;         // the "lt_bozatw" flag of the year-table source
};
