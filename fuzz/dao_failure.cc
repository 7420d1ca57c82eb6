#include "fuzz/dao_failure.h"

#include "platform/dao/dao_constants.h"

namespace fuzzing {

// Written out again on purpose, not taken from dao::ErrorCodeOf
// (platform/dao/dao_reader_error.cc): the fuzz targets check the recordset's
// numbers against this second, independent copy of the map, so that a change
// to either one shows as a finding. Keep the two alike when a kind is added.
long DaoCodeOf(xbase::ErrorKind kind) {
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
  return 0;
}

std::string Describe(const std::optional<DaoFailure>& failure) {
  if (!failure) return "no error";
  return "error " + std::to_string(failure->code) + " \"" + failure->description + "\"";
}

}  // namespace fuzzing
