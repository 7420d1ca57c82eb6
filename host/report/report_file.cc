/*
 * Writes a uniquely named temporary file in the target's own folder, syncs and closes it, then
 * renames it over the target; a failed write or rename removes the temporary file and throws.
 */
#include "host/report/report_file.h"

#include <memory>

#include "host/base/host_error.h"
#include "platform/afx/file_system.h"

namespace tras_host {

void WriteReportFile(const std::string& path, const std::string& text) {
  afx::fs::Env* env = afx::fs::CurrentEnv();
  afx::fs::Error error;
  afx::fs::EntryKind kind = afx::fs::EntryKind::kMissing;
  if (env->Inspect(path, &kind, &error) && kind == afx::fs::EntryKind::kFolder) {
    ThrowUsage(path + " is a folder: name the report's file, e.g. -o report.html");
  }
  std::string temp;
  std::unique_ptr<afx::fs::WritableFile> file = env->CreateUniqueFile(afx::fs::FolderOfPath(path) + "/.report.tras-", &temp, &error);
  if (!file) ThrowDataError("cannot write beside " + path + ": " + error.detail + "; the folder must exist and be writable");
  bool ok = file->WriteAt(0, text.data(), text.size(), &error) && file->Sync(&error);
  file.reset();
  if (ok) ok = env->Rename(temp, path, true, &error);
  if (!ok) {
    // A separate error object keeps the first failure's reason in error for the message below.
    afx::fs::Error ignored;
    env->RemoveFile(temp, &ignored);
    ThrowDataError("writing the report " + path + " failed: " + error.detail + "; nothing was written there");
  }
  // The rename is already done here, so a failed folder sync is not reported.
  afx::fs::Error ignored;
  env->SyncFolder(afx::fs::FolderOfPath(path), &ignored);
}

}  // namespace tras_host
