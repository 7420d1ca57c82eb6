/*
 * Builds, throws and describes the DAO exceptions. Engine errors carry an owned CDaoErrorInfo,
 * while class errors carry just a number, and GetErrorMessage picks its text by which of the two
 * is present.
 */
#include "platform/dao/dao_exception.h"

#include <cstring>

IMPLEMENT_DYNAMIC(CDaoException, CException)

CDaoException::CDaoException() : m_scode(0), m_nAfxDaoError(NO_AFX_DAO_ERROR), m_pErrorInfo(nullptr) {}

CDaoException::~CDaoException() { delete m_pErrorInfo; }

BOOL CDaoException::GetErrorMessage(char* buffer, UINT max, UINT* help_context) const {
  if (help_context) *help_context = 0;
  if (buffer == nullptr || max == 0) return FALSE;
  CString text;
  if (m_pErrorInfo) {
    text.Format("%s (error %ld)", m_pErrorInfo->m_strDescription.GetString(), m_pErrorInfo->m_lErrorCode);
  } else if (m_nAfxDaoError != NO_AFX_DAO_ERROR) {
    text.Format("database class error %d", m_nAfxDaoError);
  } else {
    return FALSE;
  }
  // strncpy adds no terminator when the text fills the space, so the last byte is set by hand;
  // longer text is cut to max - 1 bytes.
  std::strncpy(buffer, text, max - 1);
  buffer[max - 1] = '\0';
  return TRUE;
}

void AfxThrowDaoError(long code, const CString& description) {
  CDaoErrorInfo info;
  info.m_lErrorCode = code;
  info.m_strDescription = description;
  AfxThrowDaoError(info);
}

void AfxThrowDaoError(const CDaoErrorInfo& info) {
  CDaoException* e = new CDaoException();
  e->m_pErrorInfo = new CDaoErrorInfo(info);
  e->m_pErrorInfo->m_strSource = "DAO.Database";
  // The low 16 bits hold the error number: 3265 (0x0CC1) gives 0x800A0CC1.
  e->m_scode = static_cast<SCODE>(0x800A0000u | static_cast<unsigned>(info.m_lErrorCode & 0xFFFF));
  throw e;
}

// m_pErrorInfo stays null here, so handlers must check it before reading it.
void AfxThrowDaoException(int nAfxDaoError, SCODE scode) {
  CDaoException* e = new CDaoException();
  e->m_nAfxDaoError = static_cast<short>(nAfxDaoError);
  e->m_scode = scode;
  throw e;
}
