// CLumoParam: the parameters of source 1, a tax book kept by months. Its
// entities are the rows of "podmioty" in the dbfs folder: the number in
// "symbol" names the entity's folder ("firm" and four digits) and "nazwa"
// holds its name. The periods of an entity come from its month table
// "MIESIACE", one period per year (periods/lumo_periods.h).
#pragma once

#include "bookkeeping/ksiegowosc_param.h"
#include "core/tras_recordset.h"
#include "core/rok_info.h"
#include "platform/afx/array.h"
#include "platform/afx/cstring.h"

class AFX_EXPORT CLumoParam : public CKsiegowoscParam {
 public:
  CLumoParam();
  ~CLumoParam() override;

  // The entity operations follow CKsiegowoscParam's contract. Here the
  // folder is made from the entity number in "symbol" (cut toward zero to 32
  // bits) in two forms: the listings give "firm%.4ld" (12345 gives
  // "firm12345"), position and selection "firm" and the last four characters
  // of "%.4ld" (12345 gives "firm2345", 10000 "firm0000").
  CTrasRecordset* OpenPodmiotySet() override;
  CString GetNextPodmiotName(int position) override;
  // On a match sets m_lPodmiotID (the whole number), m_strPodmiotFolder and
  // m_strPodmiotName (from "nazwa"), in that order.
  int SetAktiPodmiotDane(CString folder) override;
  // Empties *pList always, also when the set cannot be opened or is empty.
  int GetIloscPodmiotow(CArray<CString, CString>* pList) override;
  // Never empties *pList: entries go after those already there.
  int GetIloscNiePrzeniesionych(CArray<CString, CString>* pList) override;

  // Loads one period per stored year of the current entity's "MIESIACE"
  // (the loader of periods/lumo_periods.h). 0 on success, -1 on an engine
  // failure or a row whose year or month is out of range; the records
  // appended before a failure stay. Precondition: an entity of this object
  // has been made current, so that the current source is this object.
  int LadujOkresy(CArray<_tagROKINFO, _tagROKINFO>& okresy) override;
};
