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

  // The entity set, (re)opened over "podmioty" of the dbfs folder. Creating
  // the set makes this object the current source of all recordsets; a
  // reopening reads the dbfs folder of whichever object is current. After an
  // engine failure: null, the set deleted, nothing shown. Borrowed.
  CTrasRecordset* OpenPodmiotySet() override;

  // The folder of the entity at the zero-based position (a negative one
  // counts as 0), in the selection form: "firm" and the last four characters
  // of the number written with "%.4ld" (10000 gives "firm0000"). Empty when
  // the set cannot be opened or the table has no rows. Catches nothing: a
  // position at or past the last row lets the engine's CDaoException through.
  CString GetNextPodmiotName(int position) override;

  // Makes this object the current source, then makes the first entity whose
  // selection-form folder equals `folder` (byte for byte, case-sensitive) the
  // current entity: m_lPodmiotID (the whole number), m_strPodmiotFolder and
  // m_strPodmiotName, in that order. 0 whether or not an entity matched (no
  // match changes nothing); -1 after an engine failure while scanning, with
  // the members set before the failure kept. Shows nothing.
  int SetAktiPodmiotDane(CString folder) override;

  // Empties *pList (never null) and appends the listing-form folder of every
  // entity ("firm%.4ld": 12345 gives "firm12345"). The number of rows; 0 when
  // the set cannot be opened or is empty. An engine failure while scanning
  // shows message 8611 and gives 0, the entries appended so far kept.
  int GetIloscPodmiotow(CArray<CString, CString>* pList) override;

  // Appends to *pList (never null; not emptied) the listing-form folder of
  // every entity whose folder lacks the transfer marker, and returns how many
  // it appended. An engine failure while scanning shows message 8611 and
  // gives the count reached.
  int GetIloscNiePrzeniesionych(CArray<CString, CString>* pList) override;

  // Loads one period per stored year of the current entity's "MIESIACE"
  // (the loader of periods/lumo_periods.h). 0 on success, -1 on an engine
  // failure or a row whose year or month is out of range; the records
  // appended before a failure stay. Precondition: an entity of this object
  // has been made current, so that the current source is this object.
  int LadujOkresy(CArray<_tagROKINFO, _tagROKINFO>& okresy) override;
};
