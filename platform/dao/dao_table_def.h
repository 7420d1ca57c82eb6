// CDaoTableDef: one table of an open database, seen through its header
// rather than its rows: its fields, its counts, its code page and its memo
// file, and (our own addition) a check that every one of its records reads.
// A table whose memo file is missing opens all the same, so that its facts
// can be told; reading its memos is what fails.
#pragma once

#include <memory>

#include "platform/afx/cstring.h"
#include "platform/afx/object.h"
#include "platform/dao/dao_constants.h"
#include "platform/dao/dao_field_info.h"
#include "platform/dao/dao_table_def_info.h"

class CDaoDatabase;

namespace xbase {
class Table;
}

class AFX_EXPORT CDaoTableDef : public CObject {
  DECLARE_DYNAMIC(CDaoTableDef)
 public:
  explicit CDaoTableDef(CDaoDatabase* pDatabase);
  ~CDaoTableDef() override;
  CDaoTableDef(const CDaoTableDef&) = delete;
  CDaoTableDef& operator=(const CDaoTableDef&) = delete;

  // Opens table lpszName (a bare name, any case) of the database's folder,
  // under the engine's code-page settings. Throws CDaoException: 3420 no
  // open database, 3011 no such table, 3049 damaged or not a table, 3043 a
  // failed read. Opening an open tabledef closes it first.
  virtual void Open(LPCTSTR lpszName);
  virtual void Close();
  BOOL IsOpen() const;

  // The following raise 3420 when the tabledef is not open.
  CString GetName() const;
  COleDateTime GetDateLastUpdated() const;
  long GetRecordCount() const;  // as the header counts
  short GetFieldCount() const;
  void GetFieldInfo(int nIndex, CDaoFieldInfo& fieldinfo, DWORD dwInfoOptions = AFX_DAO_PRIMARY_INFO) const;

  // Our own additions. The header's facts; with AFX_DAO_ALL_INFO also the
  // deleted records, counted from every record's flag.
  void GetInfo(CDaoTableDefInfo& info, DWORD dwInfoOptions = AFX_DAO_ALL_INFO) const;
  // Reads every field of every record (deleted ones too) to the end of the
  // table, or to the first damage: a value that is not of its field's type,
  // a memo that cannot be read, a file cut short. Throws nothing for damage
  // (check says what and where), CDaoException 3420 when not open. Judges
  // too how the text it read reads in the table's code page (the text
  // fields of CDaoTableCheck).
  void Verify(CDaoTableCheck& check);

  CDaoDatabase* m_pDatabase;

 private:
  const xbase::Table& TableOrThrow(const char* operation) const;
  std::unique_ptr<xbase::Table> table_;
};
