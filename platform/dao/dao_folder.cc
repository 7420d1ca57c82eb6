#include "platform/dao/dao_folder.h"

#include <optional>

#include "platform/afx/file_system.h"
#include "platform/dao/dao_error_codes.h"
#include "platform/dao/dao_exception.h"

namespace dao {

std::string ResolveDataFolder(const std::string& folder) {
  afx::fs::Error error;
  std::optional<afx::fs::Resolved> where_is = afx::fs::Resolve(folder, &error);
  CString text;
  if (where_is && where_is->is_directory) return where_is->path;
  if (where_is || error.failure == afx::fs::Failure::kNotFound) {
    text.Format("\"%s\" is not a valid path: no such folder.", folder.c_str());
    AfxThrowDaoError(dao_error::kNotValidPath, text);
  }
  if (error.failure == afx::fs::Failure::kNotPermitted) {
    text.Format("Folder \"%s\" cannot be read: access to \"%s\" is not permitted (%s).", folder.c_str(),
                error.path.c_str(), error.detail.c_str());
    AfxThrowDaoError(dao_error::kAccessDenied, text);
  }
  text.Format("Folder \"%s\" cannot be read: \"%s\" failed (%s).", folder.c_str(), error.path.c_str(),
              error.detail.c_str());
  AfxThrowDaoError(dao_error::kDiskError, text);
}

}  // namespace dao
