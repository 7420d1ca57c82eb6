// CTrasParam: the parameters of one source data set — installation folder,
// password, year — with the identity of the current entity and the one
// database connection through which every table of the source is read. The
// concrete class of each source says where its tables lie, which year text
// applies, how entities are listed and made current and how periods load.
#pragma once

#include "core/rok_info.h"
#include "platform/afx/array.h"
#include "platform/afx/cstring.h"
#include "platform/afx/map.h"
#include "platform/afx/object.h"

class CDaoDatabase;

class AFX_EXPORT CTrasParam : public CObject {
 public:
  CTrasParam();
  // Destroys the source database. When this object is the current source of
  // all recordsets, that pointer is cleared, so that no later open can reach
  // a destroyed object.
  ~CTrasParam() override;
  CTrasParam(const CTrasParam&) = delete;
  CTrasParam& operator=(const CTrasParam&) = delete;

  void SetPath(CString path) { m_strPath = path; }
  CString GetPath() { return m_strPath; }
  void SetPassword(CString password) { m_strPassword = password; }
  CString GetPassword() { return m_strPassword; }
  void SetAktiYear(CString year) { m_strAktiYear = year; }
  CString GetPodmiotName() { return m_strPodmiotName; }
  CString GetPodmiotFolder() { return m_strPodmiotFolder; }
  LONG GetPodmiotID() { return m_lPodmiotID; }

  // Opens (or reopens, on the same object) the source database on the folder
  // that GetDbfsPath gives, read-only. 0 on success; on an engine failure the
  // message "Podana ścieżka nie jest poprawna." is shown and the result is -1,
  // with the database object kept, closed.
  int InitSourceDatabase();
  // The source database: null before the first InitSourceDatabase. Borrowed.
  CDaoDatabase* GetSourceDatabase() { return m_pSourceDatabase; }

  // Fills the document-type map with its 21 pairs (insert or overwrite).
  static void InitTypDokMap();
  // The target code of an F4 document-type code, 0 when it has none. The
  // first call fills the map.
  BYTE GetF4TypDok2KV(BYTE bTyp);

  virtual CString GetDbfsPath() = 0;
  virtual CString GetPodmiotPath() = 0;
  virtual CString GetArchiwPath() = 0;
  virtual CString GetAktYear() = 0;
  virtual int LadujOkresy(CArray<_tagROKINFO, _tagROKINFO>& okresy) = 0;
  virtual int SetAktiPodmiotDane(CString folder) = 0;
  virtual CString GetNextPodmiotName(int position) = 0;

  static CMap<BYTE, BYTE, BYTE, BYTE> m_mapTypDok;

 protected:
  CString m_strPath;
  CString m_strPodmiotName;
  CString m_strAktiYear;
  CString m_strPodmiotFolder;
  LONG m_lPodmiotID;
  CDaoDatabase* m_pSourceDatabase;
  CString m_strPassword;
};
