// CDaoDatabase: a read-only connection to a folder of FoxPro 2.6 or dBase
// tables. Opening checks the connect text and that the folder exists; the
// tables themselves are opened by recordsets. Nothing is ever written.
#pragma once

#include <cstdint>
#include <string>

#include "platform/afx/cstring.h"
#include "platform/afx/object.h"
#include "platform/dao/dao_constants.h"
#include "platform/dao/dao_table_def_info.h"
#include "platform/dao/dao_workspace.h"

class AFX_EXPORT CDaoDatabase : public CObject {
  DECLARE_DYNAMIC(CDaoDatabase)
 public:
  explicit CDaoDatabase(CDaoWorkspace* pWorkspace = nullptr);
  ~CDaoDatabase() override;  // closes
  CDaoDatabase(const CDaoDatabase&) = delete;
  CDaoDatabase& operator=(const CDaoDatabase&) = delete;

  // Opens the folder named by DATABASE= in lpszConnect ("FOXPRO 2.6;
  // DATABASE=<folder>", "dBASE III;", "dBASE IV;"), or by lpszName when the
  // connect text names none. Throws CDaoException: 3170 for a connect text of
  // another kind, 3044 when the folder does not exist, 3051 when the system
  // refuses access on the way to it, 3043 when the file system fails
  // otherwise (dao_folder.h). bExclusive locks
  // nothing (the engine never locks); bReadOnly FALSE is accepted, but every
  // write is refused. Opening an open database closes it first.
  virtual void Open(LPCTSTR lpszName, BOOL bExclusive = FALSE, BOOL bReadOnly = FALSE,
                    LPCTSTR lpszConnect = "");
  virtual void Close();
  BOOL IsOpen() const { return open_; }
  BOOL CanUpdate() const { return FALSE; }

  CString GetName() const { return m_strName; }
  CString GetConnect() const { return m_strConnect; }
  // The folder that the connection reads, as the open named it.
  CString GetFolder() const { return folder_; }

  // The tables of the folder: its .dbf files (the extension in any case),
  // ordered by name without regard to case. GetTableDefInfo with
  // AFX_DAO_PRIMARY_INFO gives the name alone; with more it opens the table
  // (CDaoTableDef::GetInfo), and throws what that open throws. Both raise
  // 3420 when the database is not open; an index out of range raises 3265.
  short GetTableDefCount();
  void GetTableDefInfo(int nIndex, CDaoTableDefInfo& tabledefinfo, DWORD dwInfoOptions = AFX_DAO_PRIMARY_INFO);

  CDaoWorkspace* m_pWorkspace;

  // A number that tells this database object from every other one of the
  // process, also from a later one at the same address.
  std::uint64_t Serial() const { return serial_; }
  // The serial of the live database object at `db`, or 0 when none lives
  // there, so that a recordset kept after its database went can say so
  // instead of reading freed memory.
  static std::uint64_t SerialOf(const CDaoDatabase* db);

 private:
  CString m_strName;
  CString m_strConnect;
  CString folder_;
  bool open_ = false;
  std::uint64_t serial_;
};
