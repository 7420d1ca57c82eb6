// CKsiegowoscParam: the common base of the two bookkeeping sources. Both keep
// their tables in one layout: the installation folder, below it "dbfs" with
// the tables common to all entities (the entity table "podmioty" among them),
// below that one folder per entity, and in an entity folder the transfer
// marker "kv.tras" once its data has been transferred. The base owns the one
// recordset over the entity table that all entity operations share.
#pragma once

#include "core/tras_param.h"
#include "core/tras_recordset.h"
#include "platform/afx/array.h"
#include "platform/afx/cstring.h"

class AFX_EXPORT CKsiegowoscParam : public CTrasParam {
 public:
  CKsiegowoscParam();
  // Deletes the entity set (closing it) before the base deletes the database.
  ~CKsiegowoscParam() override;

  // m_strPath + "\dbfs".
  CString GetDbfsPath() override;
  // GetDbfsPath() + "\" + m_strPodmiotFolder.
  CString GetPodmiotPath() override;
  // No archive folder: "".
  CString GetArchiwPath() override;
  // The last two characters of the year text (all of a shorter one).
  CString GetAktYear() override;

  // The entity set, freshly (re)opened over "podmioty" of the dbfs folder;
  // null after an engine failure, with the set deleted. Borrowed.
  virtual CTrasRecordset* OpenPodmiotySet() = 0;
  // Appends the folders of the entities not transferred yet; the count
  // appended. The base appends nothing and returns 0.
  virtual int GetIloscNiePrzeniesionych(CArray<CString, CString>* pList);
  // Lists the folders of all entities; the count.
  virtual int GetIloscPodmiotow(CArray<CString, CString>* pList) = 0;

  // Year filter of period loading, set by the host: 1 (and only 1) switches
  // it on, and then periods of years before m_nRokOd are skipped. Both start
  // at 0, filter off.
  LONG m_nFiltrRoku;
  LONG m_nRokOd;
  LONG m_nRezerwa1;  // no operation reads them
  LONG m_nRezerwa2;

 protected:
  // Whether the entity folder still lacks the transfer marker: true when
  // nothing named "kv.tras" (a file or a folder, in any case) is found in
  // GetDbfsPath() + "\" + folder. Never fails: a missing folder gives true.
  bool PodmiotNiePrzeniesiony(CString folder);
  // The one body of OpenPodmiotySet that both sources share.
  CTrasRecordset* OpenPodmiotySetShared();

  CTrasRecordset* m_pPodmiotySet;
};
