/*
 * Message text flows through one virtual, GetErrorMessage: ErrorText calls it with a local buffer,
 * and a class with a text of its own overrides it, as CMemoryException does.
 */
#include "platform/afx/exception.h"

#include <cstring>

IMPLEMENT_DYNAMIC(CException, CObject)
IMPLEMENT_DYNAMIC(CSimpleException, CException)
IMPLEMENT_DYNAMIC(CMemoryException, CSimpleException)
IMPLEMENT_DYNAMIC(CUserException, CSimpleException)

CException::~CException() = default;

void CException::Delete() {
  if (m_bAutoDelete) delete this;
}

BOOL CException::GetErrorMessage(char* buffer, UINT max, UINT* help_context) const {
  if (help_context) *help_context = 0;
  if (buffer && max > 0) buffer[0] = '\0';
  return FALSE;
}

CString CException::ErrorText() const {
  char buffer[1024];
  if (!GetErrorMessage(buffer, sizeof buffer)) return CString();
  return CString(buffer);
}

BOOL CMemoryException::GetErrorMessage(char* buffer, UINT max, UINT* help_context) const {
  if (help_context) *help_context = 0;
  if (buffer == nullptr || max == 0) return FALSE;
  const char* text = "Out of memory.";
  // strncpy writes no terminator when the text fills the count, so the last byte is set by hand:
  // with max 4 the caller gets "Out".
  std::strncpy(buffer, text, max - 1);
  buffer[max - 1] = '\0';
  return TRUE;
}

void AfxThrowMemoryException() { throw new CMemoryException(); }

void AfxThrowUserException() { throw new CUserException; }
