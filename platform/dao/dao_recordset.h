// CDaoRecordset: the rows of one SELECT over one FoxPro 2.6 / dBase table,
// read-only. Without WHERE or ORDER BY the rows stream from the file in its
// order (dao::ScanCursor); with either, the open pass keeps the matching
// record positions (and the sort keys), never whole records
// (dao::MaterialisedCursor). The DAO classes are the table reader's only
// client: hosts see fields, values and counts through them.
//
// Navigation follows the engine: after opening a non-empty result the first
// row is current; MoveNext past the last row reaches EOF, MovePrev before the
// first BOF; moving again, or reading a field there, raises 3021. A table
// whose file holds fewer records than its header counts delivers the records
// that are there, and moving past the last of them raises 4001 (cut short):
// the rows never silently shrink.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/afx/cstring.h"
#include "platform/afx/object.h"
#include "platform/afx/ole_variant.h"
#include "platform/dao/dao_code_page_info.h"
#include "platform/dao/dao_constants.h"
#include "platform/dao/dao_field_info.h"

class CDaoDatabase;

namespace xbase {
class Table;
}

class AFX_EXPORT CDaoRecordset : public CObject {
  DECLARE_DYNAMIC(CDaoRecordset)
 public:
  explicit CDaoRecordset(CDaoDatabase* pDatabase = nullptr);
  ~CDaoRecordset() override;  // closes
  CDaoRecordset(const CDaoRecordset&) = delete;
  CDaoRecordset& operator=(const CDaoRecordset&) = delete;

  // Opens the statement lpszSQL (GetDefaultSQL() when null; a bare table name
  // means all of that table), with " WHERE " m_strFilter and " ORDER BY "
  // m_strSort appended when they are not empty. The table lies in the folder
  // of the IN clause, or else in the folder of m_pDatabase, which must be
  // open. Throws CDaoException (and stays closed): syntax errors 3075, 3129,
  // 3131, 3141; 3061 for an unknown name; 3011 no such table; 3044 no such
  // folder; 3049 a damaged or unrecognised file; 3051 when the system
  // refuses access to the folder, the table or its memo file (permissions);
  // 3043 for another failure of the file system; 3420 no open database;
  // 3001 when the recordset is already open.
  virtual void Open(int nOpenType = AFX_DAO_USE_DEFAULT_TYPE, LPCTSTR lpszSQL = nullptr,
                    int nOptions = 0);
  virtual void Close();
  BOOL IsOpen() const;

  BOOL IsBOF() const;
  BOOL IsEOF() const;
  void MoveFirst();
  void MoveNext();
  void MovePrev();
  void MoveLast();
  // Moves lRows rows from the current one (negative: backwards).
  void Move(long lRows);

  // 0 for an empty result; otherwise the rows visited so far (at least 1),
  // the full count once the last row has been reached.
  long GetRecordCount() const;
  // The 0-based position of the current row, -1 at BOF or EOF.
  long GetAbsolutePosition() const;
  void SetAbsolutePosition(long lPosition);

  short GetFieldCount() const;
  void GetFieldInfo(int nIndex, CDaoFieldInfo& fieldinfo, DWORD dwInfoOptions = AFX_DAO_PRIMARY_INFO);
  void GetFieldInfo(LPCTSTR lpszName, CDaoFieldInfo& fieldinfo,
                    DWORD dwInfoOptions = AFX_DAO_PRIMARY_INFO);

  // The value of a field of the current row: names compare case-insensitively;
  // an unknown name or index raises 3265; no current row 3021; a stored value
  // that is not of its field's type 4002; a bad memo pointer 4003; a memo
  // longer than the engine reads 4004.
  virtual void GetFieldValue(LPCTSTR lpszName, COleVariant& varValue);
  virtual void GetFieldValue(int nIndex, COleVariant& varValue);
  virtual COleVariant GetFieldValue(LPCTSTR lpszName);
  virtual COleVariant GetFieldValue(int nIndex);

  // Our own addition for hosts that copy rows out in bulk: the values of
  // columns pIndexes[0 .. nCount) of the current row into pValues[0 ..
  // nCount), each as CDaoRecordset::GetFieldValue(int) gives it (an
  // override of that is not called), read in that order with its errors.
  // After an error the values before the failing one are read and the
  // others hold some valid value. A row of many fields costs one call.
  void GetFieldValues(const int* pIndexes, int nCount, COleVariant* pValues);

  // Our own addition beside GetFieldValue: the exact value that an N or F
  // field of the current row stores, digit for digit, where GetFieldValue
  // gives the nearest double. The text is in a normal form: no blanks, no
  // "+", no leading zeros but a single "0" before the point, no trailing
  // zeros after it and no point with nothing after it, "." as the mark ("-0"
  // and "-0.00" are "0", ".5" is "0.5", "-.5" is "-0.5", an exponent is
  // written out). A blank field is Null, as GetFieldValue gives it: the
  // CString form then returns FALSE and empties strDigits (TRUE otherwise),
  // the variant form gives VT_NULL (VT_BSTR otherwise). Errors as
  // GetFieldValue (3265, 3021, 4002 for a value that is not a number); a
  // field of another type raises 3464.
  BOOL GetFieldDigits(int nIndex, CString& strDigits);
  BOOL GetFieldDigits(LPCTSTR lpszName, CString& strDigits);
  void GetFieldDigits(int nIndex, COleVariant& varDigits);
  void GetFieldDigits(LPCTSTR lpszName, COleVariant& varDigits);

  virtual CString GetDefaultSQL();
  // The statement as opened, filter and sort included.
  CString GetSQL() const;

  BOOL CanUpdate() const { return FALSE; }
  BOOL CanAppend() const { return FALSE; }
  BOOL CanScroll() const { return TRUE; }
  BOOL CanRestart() const { return TRUE; }
  // Every editing call raises 3027: the engine is read-only.
  virtual void AddNew();
  virtual void Edit();
  virtual void Update();
  virtual void Delete();
  virtual void CancelUpdate();
  void SetFieldValue(LPCTSTR lpszName, const COleVariant& varValue);
  void SetFieldValueNull(LPCTSTR lpszName);

  // Our own additions. The whole records that the table file holds, deleted
  // ones included, whatever the result delivers (0 when closed): a host's
  // measure of how far a scan has come. The real path of the table file that
  // the open read (empty when closed).
  DWORD GetStoredRecordCount() const;
  // The whole records that the table file holds after its header's count,
  // which no result delivers (0 when closed).
  DWORD GetRecordsBeyondCount() const;
  CString GetTablePath() const;
  // Our own additions for hosts that keep rows as stored: the number of the
  // current row's record in the table file (from 1), and whether that record
  // is marked deleted (such rows come only with deliver_deleted). No current
  // row raises 3021.
  DWORD GetRecordNumber();
  BOOL IsRecordDeleted();

  // Our own addition: the code page that the table's text is read in, and
  // where it came from (the header's mark, the engine's setting, a guess
  // from the text). Raises 3420 when the recordset is not open.
  void GetCodePageInfo(CDaoCodePageInfo& info) const;

  CDaoDatabase* m_pDatabase;
  int m_nDefaultType;
  CString m_strFilter;
  CString m_strSort;

 private:
  struct State;
  State& OpenState(const char* operation) const;
  // The table on the current row's record; no current row raises 3021.
  const xbase::Table& CurrentRecord(const char* operation);
  int ResolveField(LPCTSTR lpszName) const;
  void ReadField(int nIndex, COleVariant& varValue);
  // Raises what a field read of column nIndex meets when the recordset is
  // closed, has no such column or no current row (in that order).
  [[noreturn]] void RefuseRead(int nIndex) const;
  bool ReadDigits(int nIndex);

  std::unique_ptr<State> st_;
  // The database of the last successful open and its serial: reopening on the
  // same pointer after that object was destroyed (even when another database
  // now lives at its address) is refused.
  const CDaoDatabase* opened_database_ = nullptr;
  std::uint64_t opened_serial_ = 0;
};
