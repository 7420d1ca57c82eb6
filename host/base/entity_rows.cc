/*
 * Builds one row for each listed entity, in list order, from three sources: the pending list, a
 * look into the folder on disk, and the name read by making the entity current in param. The last
 * step changes param's current entity as the loop runs.
 */
#include "host/base/entity_rows.h"

#include <optional>

#include "bookkeeping/ksiegowosc_param.h"
#include "host/base/source_session.h"
#include "platform/afx/file_system.h"

namespace tras_host {
namespace {

std::string FolderTrouble(const std::string& path) {
  afx::fs::Error error;
  std::optional<afx::fs::Resolved> found = afx::fs::Resolve(path, &error);
  // Only a name that is not there is missing; a folder on the way that
  // refuses access, or a failing disk, may hide one that is.
  if (!found) return error.failure == afx::fs::Failure::kNotFound ? "missing" : "unreadable";
  std::vector<afx::fs::DirEntry> entries;
  // The entries are not used; only whether the listing succeeds matters, so an empty folder is no
  // trouble.
  if (!found->is_directory || !afx::fs::CurrentEnv()->ListDirectory(found->path, &entries)) return "unreadable";
  return "";
}

bool Contains(const CArray<CString, CString>& list, const CString& folder) {
  for (int i = 0; i < list.GetSize(); ++i) {
    if (list[i] == folder) return true;
  }
  return false;
}

}  // namespace

std::vector<EntityRow> ListEntityRows(CKsiegowoscParam& param, const std::string& install) {
  EntityLists lists;
  ListEntities(param, install, &lists);
  const std::string dbfs = param.GetDbfsPath().str();
  std::vector<EntityRow> rows;
  for (int i = 0; i < lists.all.GetSize(); ++i) {
    const CString& folder = lists.all[i];
    EntityRow row;
    row.folder = folder.str();
    row.pending = Contains(lists.pending, folder);
    row.folder_trouble = FolderTrouble(dbfs + "\\" + row.folder);
    // The folder is compared after selecting, so that a name belonging to another entity is not
    // put in this row.
    if (param.SetAktiPodmiotDane(folder) == 0 && param.GetPodmiotFolder() == folder) {
      row.name = param.GetPodmiotName().str();
    } else {
      row.name_known = false;
    }
    rows.push_back(row);
  }
  return rows;
}

}  // namespace tras_host
