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

  // The entity operations follow CKsiegowoscParam's contract. Here the
  // folder is the stored text, one form for listing, position and selection.
  CTrasRecordset* OpenPodmiotySet() override;
  CString GetNextPodmiotName(int position) override;
  // On a match sets m_strPodmiotFolder, then m_strPodmiotName from
  // "po_Nazwa"; m_lPodmiotID is left alone. The empty text names the dbfs
  // folder itself. A matching row whose text names no folder inside dbfs
  // (".", "..", or a text holding "\" or "/") is refused with -1 and changes
  // nothing, so that data in the entity table cannot point the entity's
  // tables at another folder.
  int SetAktiPodmiotDane(CString folder) override;
  // Empties *pList only when the set opens and has rows; otherwise leaves it
  // untouched.
  int GetIloscPodmiotow(CArray<CString, CString>* pList) override;
  // Empties *pList only when the set opens and has rows. A text that names
  // no folder inside dbfs (see SetAktiPodmiotDane) is listed without
  // looking for a marker: it has no folder of its own that could hold one,
  // and selecting it fails.
  int GetIloscNiePrzeniesionych(CArray<CString, CString>* pList) override;

  // Loads one period per row of the current entity's year table "lata" that
  // passes the year filter (the loader of periods/brix_periods.h). 0 on
  // success (also for an empty table), -1 on an engine failure or a row that
  // cannot be read, with the records appended before it kept. Precondition:
  // an entity of this object has been made current, so that the current
  // source is this object.
  int LadujOkresy(CArray<_tagROKINFO, _tagROKINFO>& okresy) override;
};
