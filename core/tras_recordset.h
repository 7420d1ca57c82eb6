// CTrasRecordset: the recordset through which the library and the host read
// one table of the active source. The folder of every table goes into the
// statement itself ("SELECT * FROM <table> IN '' [FOXPRO 2.6;
// DATABASE=<folder>;]"), so the one connection of a source serves all its
// folders. Which source is active is the class-wide m_pParam: the last
// writer (SetParam, SetAktiPodmiotDane, OpenPodmiotySet) decides the folders
// of every later open, for every recordset.
#pragma once

#include "imports/veldao/vel_dao_recordset.h"
#include "platform/afx/cstring.h"
#include "platform/afx/ole_currency.h"
#include "platform/afx/ole_date_time.h"

class CTrasParam;
class CDaoDatabase;

class AFX_EXPORT CTrasRecordset : public CVelDaoRecordset {
  DECLARE_DYNAMIC(CTrasRecordset)
 public:
  // pDatabase null: the first open takes the current source's database.
  explicit CTrasRecordset(CDaoDatabase* pDatabase = nullptr);
  ~CTrasRecordset() override;

  // The current parameters object of all recordsets; not owned. Null at load,
  // and again when the object it names is destroyed.
  static CTrasParam* m_pParam;
  // Sets m_pParam; the object it is called on plays no part.
  void SetParam(CTrasParam* pParam);

  // Open the named table of the current source, read-only, from the folder
  // that the operation names: the current entity's folder (with the year step
  // when bDodajRok), the archive folder, the common data folder, or the
  // installation folder's "\cfg". They catch nothing: engine failures arrive
  // as CDaoException and the recordset stays closed. A table name that is not
  // a bare name (letters, digits, "_") raises 3011 and a folder holding "]",
  // ";" or a control character 3044, before anything is opened; with no
  // current source, or a source whose database was never opened, 3420.
  void OpenPodmiotRecordset(CString table, bool bDodajRok);
  void OpenArchiwRecordset(CString table);
  void OpenCommonPodmiotRecordset(CString table);
  void OpenConfigRecordset(CString table);

  // The statement for `table` in the entity's folder (bPodmiot) or the common
  // data folder, with the year step applied to the whole statement when
  // bDodajRok. Opens nothing. Checks as the open operations do.
  static CString AddBrixDatabase(CString table, bool bDodajRok, bool bPodmiot);

  // Field readers of the current record (see field_readers.cc).
  double GetDouble(CString name);
  LONG GetLong(CString name);
  CString GetCString(CString name);
  CString GetCStringSubst(CString name);
  COleDateTime GetDate(CString name);
  bool GetBool(CString name);
  BOOL GetBOOL(CString name);
  COleCurrency GetCurrency(CString name);

 private:
  static CTrasParam& CurrentParam();
  void OpenIn(const CString& table, const CString& folder);
};

// The statement template of every table the library opens.
extern const char* const kTrasSqlTemplate;
