// CDaoException: every failure of the database classes, thrown by pointer.
// m_pErrorInfo carries the engine's error number, the source and a
// description that says what went wrong and where (file, field, record).
#pragma once

#include <string>

#include "platform/afx/cstring.h"
#include "platform/afx/exception.h"

struct AFX_EXPORT CDaoErrorInfo {
  long m_lErrorCode = 0;
  CString m_strSource;
  CString m_strDescription;
  CString m_strHelpFile;
  long m_lHelpContext = 0;

  // Our own additions: where the reader found the failure, for a host that
  // reports it as data rather than as the description's text. The real
  // path of the table file (empty when the failure concerns none), the field
  // (empty when it concerns none) and the record, from 1 (0 when it
  // concerns none); for a stored value that cannot be read (4002, 4003) the
  // field's bytes as the record stores them, untranslated (m_bStored).
  CString m_strTable;
  CString m_strField;
  long m_lRecord = 0;
  BOOL m_bStored = FALSE;
  std::string m_strStored;
};

class AFX_EXPORT CDaoException : public CException {
  DECLARE_DYNAMIC(CDaoException)
 public:
  CDaoException();
  ~CDaoException() override;

  BOOL GetErrorMessage(char* buffer, UINT max, UINT* help_context = nullptr) const override;
  short GetErrorCount() const { return m_pErrorInfo ? 1 : 0; }
  // Only error 0 exists; it stays in m_pErrorInfo.
  void GetErrorInfo(int index) {}

  SCODE m_scode;
  short m_nAfxDaoError;
  CDaoErrorInfo* m_pErrorInfo;  // owned
};

constexpr short NO_AFX_DAO_ERROR = 0;
constexpr short AFX_DAO_ERROR_ENGINE_INITIALIZATION = 1;
constexpr short AFX_DAO_ERROR_DFX_BIND = 2;
constexpr short AFX_DAO_ERROR_OBJECT_NOT_OPEN = 3;

// Throws a new CDaoException carrying the engine error `code` and `description`.
[[noreturn]] AFX_EXPORT void AfxThrowDaoError(long code, const CString& description);
// The same with the facts of `info` (its code and description among them).
[[noreturn]] AFX_EXPORT void AfxThrowDaoError(const CDaoErrorInfo& info);
// The platform's form: a class-library error number and an SCODE.
[[noreturn]] AFX_EXPORT void AfxThrowDaoException(int nAfxDaoError = NO_AFX_DAO_ERROR, SCODE scode = 0);
