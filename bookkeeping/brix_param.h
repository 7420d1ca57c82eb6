// CBrixParam: the parameters of source 2, bookkeeping with a table of fiscal
// years. Its entities are the rows of "podmioty" in the dbfs folder; each row
// stores its entity's folder name itself ("PO_NAZWAK", text with its trailing
// blanks removed by the engine, otherwise used exactly as stored) and the
// entity's name ("po_Nazwa"). The periods of an entity are the rows of its
// year table "lata" (periods/brix_periods.h). No operation sets
// m_lPodmiotID, so GetPodmiotID stays -1 for this source.
#pragma once

#include "bookkeeping/ksiegowosc_param.h"
#include "core/tras_recordset.h"
#include "core/rok_info.h"
#include "platform/afx/array.h"
#include "platform/afx/cstring.h"

class AFX_EXPORT CBrixParam : public CKsiegowoscParam {
 public:
  // m_nRezerwa1 and m_nRezerwa2 start at 0; no entity set yet.
  CBrixParam();
  ~CBrixParam() override;

  // The entity set, (re)opened over "podmioty" of the dbfs folder, exactly as
  // source 1 opens it. Creating the set makes this object the current source
  // of all recordsets; a reopening reads the dbfs folder of whichever object
  // is current. After an engine failure: null, the set deleted, nothing
  // shown. Borrowed.
  CTrasRecordset* OpenPodmiotySet() override;

  // The stored folder text of the entity at the zero-based position (a
  // negative one counts as 0). Empty when the set cannot be opened or the
  // table has no rows. Catches nothing: a position at or past the last row
  // lets the engine's CDaoException through.
  CString GetNextPodmiotName(int position) override;

  // Makes this object the current source, then makes the first entity whose
  // stored folder text equals `folder` byte for byte (no trimming, no case
  // folding) the current one: m_strPodmiotFolder, then m_strPodmiotName from
  // "po_Nazwa". m_lPodmiotID is left alone. 0 whether or not an entity
  // matched (no match changes nothing); -1 after an engine failure while
  // scanning, with a folder stored before the failure kept. A matching row
  // whose text does not name one folder directly below dbfs (empty, ".",
  // "..", or holding "\" or "/") is refused with -1 and changes nothing, so
  // that data in the entity table cannot point the entity's tables at another
  // folder. Shows nothing.
  int SetAktiPodmiotDane(CString folder) override;

  // When the set opens and has rows: empties *pList (never null) and appends
  // the folder text of every entity; the number of rows. When the set cannot
  // be opened or is empty: 0 and *pList untouched. An engine failure while
  // scanning shows message 8611 and gives 0, the entries appended so far
  // kept.
  int GetIloscPodmiotow(CArray<CString, CString>* pList) override;

  // When the set opens and has rows: empties *pList (never null) and appends
  // the folder text of every entity whose folder lacks the transfer marker;
  // the number appended. When the set cannot be opened or is empty: 0 and
  // *pList untouched. An engine failure while scanning shows message 8611
  // and gives the count reached. A text that names no folder directly below
  // dbfs (see SetAktiPodmiotDane) is listed without looking for a marker:
  // it has no folder of its own that could hold one, and selecting it fails.
  int GetIloscNiePrzeniesionych(CArray<CString, CString>* pList) override;

  // Loads one period per row of the current entity's year table "lata" that
  // passes the year filter (the loader of periods/brix_periods.h). 0 on success
  // (also for an empty table), -1 on an engine failure or a row that cannot
  // be read, with the records appended before it kept. Precondition: an
  // entity of this object has been made current, so that the current source
  // is this object.
  int LadujOkresy(CArray<_tagROKINFO, _tagROKINFO>& okresy) override;
};
