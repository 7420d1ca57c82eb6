// CException: the base of the platform's exceptions. They are thrown and
// caught by pointer (`throw new CMemoryException`, `catch (CException* e)`),
// and the catcher releases the object with Delete.
#pragma once

#include "platform/afx/cstring.h"
#include "platform/afx/object.h"

class AFX_EXPORT CException : public CObject {
  DECLARE_DYNAMIC(CException)
 public:
  explicit CException(BOOL auto_delete = TRUE) : m_bAutoDelete(auto_delete) {}
  ~CException() override;

  // Frees the object when it was allocated to be thrown (the usual case).
  void Delete();
  // Writes a description into `buffer` (at most `max` bytes with the
  // terminator); false when the exception has none.
  virtual BOOL GetErrorMessage(char* buffer, UINT max, UINT* help_context = nullptr) const;
  // The same description as a string.
  CString ErrorText() const;

  BOOL m_bAutoDelete;
};

class AFX_EXPORT CSimpleException : public CException {
  DECLARE_DYNAMIC(CSimpleException)
 public:
  using CException::CException;
};

class AFX_EXPORT CMemoryException : public CSimpleException {
  DECLARE_DYNAMIC(CMemoryException)
 public:
  using CSimpleException::CSimpleException;
  BOOL GetErrorMessage(char* buffer, UINT max, UINT* help_context = nullptr) const override;
};

// Throws a new CMemoryException.
[[noreturn]] AFX_EXPORT void AfxThrowMemoryException();

// The exception of an operation that was stopped on purpose (a dialog data
// exchange that failed, say); it carries no message of its own.
class AFX_EXPORT CUserException : public CSimpleException {
  DECLARE_DYNAMIC(CUserException)
 public:
  using CSimpleException::CSimpleException;
};

// Throws a new CUserException.
[[noreturn]] AFX_EXPORT void AfxThrowUserException();
