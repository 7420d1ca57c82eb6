/*
 * Opens a folder shared (FALSE) and read-only (TRUE); OpenFolderOrFail passes a caught exception
 * to ThrowEngineError, which deletes it.
 */
#include "host/base/folder_database.h"

#include "host/base/engine_error.h"
#include "platform/afx/exception.h"
#include "platform/dao/dao_database.h"

namespace tras_host {

void OpenFolder(CDaoDatabase& db, const std::string& folder) { db.Open(folder.c_str(), FALSE, TRUE, "FOXPRO 2.6;"); }

void OpenFolderOrFail(CDaoDatabase& db, const std::string& folder) {
  try {
    OpenFolder(db, folder);
  } catch (CException* e) {
    ThrowEngineError(e, "cannot open folder " + folder);
  }
}

}  // namespace tras_host
