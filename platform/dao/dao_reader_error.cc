/*
 * Turns a failure of the table reader into the exception a host catches: the kind picks the error
 * number, InfoOf adds the message and place, and one overload adds the field's stored bytes.
 */
#include "platform/dao/dao_reader_error.h"

#include "platform/dao/dao_error_codes.h"
#include "platform/dao/dao_exception.h"

namespace dao {

long ErrorCodeOf(xbase::ErrorKind kind) {
  switch (kind) {
    case xbase::ErrorKind::kNotFound: return dao_error::kTableNotFound;
    case xbase::ErrorKind::kNotXbase:
    case xbase::ErrorKind::kDamagedHeader:
    case xbase::ErrorKind::kMemoMissing: return dao_error::kDamagedFile;
    case xbase::ErrorKind::kCutShort: return dao_error::kTableCutShort;
    case xbase::ErrorKind::kBadMemoPointer: return dao_error::kBadMemoPointer;
    case xbase::ErrorKind::kMemoTooLarge: return dao_error::kMemoTooLarge;
    case xbase::ErrorKind::kBadFieldValue: return dao_error::kBadFieldValue;
    case xbase::ErrorKind::kNotPermitted: return dao_error::kAccessDenied;
    case xbase::ErrorKind::kIo: return dao_error::kDiskError;
  }
  // With no default label above, a compiler can warn of a kind that lacks a case; at run time it
  // ends here.
  return dao_error::kDamagedFile;
}

namespace {

CDaoErrorInfo InfoOf(const xbase::Error& e) {
  CDaoErrorInfo info;
  info.m_lErrorCode = ErrorCodeOf(e.kind());
  info.m_strDescription = CString(e.what());
  info.m_strTable = CString(e.file());
  info.m_strField = CString(e.field());
  // Record 7 stays 7; zero or less becomes 0, so no negative number gets through.
  info.m_lRecord = e.record() > 0 ? static_cast<long>(e.record()) : 0;
  return info;
}

}  // namespace

void ThrowFromReader(const xbase::Error& e) { AfxThrowDaoError(InfoOf(e)); }

void ThrowFromReader(const xbase::Error& e, std::string_view stored) {
  CDaoErrorInfo info = InfoOf(e);
  // ThrowFieldError passes the bytes whatever the kind; for others, such as kIo or kMemoTooLarge,
  // they are dropped here.
  if (e.kind() == xbase::ErrorKind::kBadFieldValue || e.kind() == xbase::ErrorKind::kBadMemoPointer) {
    info.m_bStored = TRUE;
    info.m_strStored.assign(stored);
  }
  AfxThrowDaoError(info);
}

}  // namespace dao
