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
  return dao_error::kDamagedFile;
}

void ThrowFromReader(const xbase::Error& e) { AfxThrowDaoError(ErrorCodeOf(e.kind()), CString(e.what())); }

}  // namespace dao
