/*
 * Resolves and lists data folders through the file layer and turns its failures into engine errors
 * in one place. ListDataFolder resolves the folder first and then lists the real path; both
 * functions fail through ThrowFolderFailure, which names the folder as the caller gave it.
 */
#include "platform/dao/dao_folder.h"

#include <optional>

#include "platform/afx/file_system.h"
#include "platform/dao/dao_error_codes.h"
#include "platform/dao/dao_exception.h"

namespace dao {

namespace {

// Throws the engine's error for a folder that the file layer failed on.
[[noreturn]] void ThrowFolderFailure(const std::string& folder, const afx::fs::Error& error) {
  CString text;
  if (error.failure == afx::fs::Failure::kNotFound) {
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

}  // namespace

std::string ResolveDataFolder(const std::string& folder) {
  afx::fs::Error error;
  std::optional<afx::fs::Resolved> where_is = afx::fs::Resolve(folder, &error);
  if (where_is && where_is->is_directory) return where_is->path;
  // Resolve succeeded on this path, so the failure kind has to be set here for a file's path to
  // raise 3044.
  if (where_is) error.failure = afx::fs::Failure::kNotFound;  // a file, not a folder
  ThrowFolderFailure(folder, error);
}

std::vector<afx::fs::DirEntry> ListDataFolder(const std::string& folder) {
  const std::string real = ResolveDataFolder(folder);
  std::vector<afx::fs::DirEntry> entries;
  afx::fs::Error error;
  // A folder that resolves may still refuse to be listed, so this step needs its own failure
  // check; a refusal here becomes 3051.
  if (!afx::fs::CurrentEnv()->ListDirectory(real, &entries, &error)) ThrowFolderFailure(folder, error);
  return entries;
}

}  // namespace dao
