/*
 * Tells the kind of a source from the files in its folder, and for two of the kinds from the
 * fields of the entity table. Both entry points ask LayoutSource first and differ only where it
 * finds no known layout: DetectSource raises a data error, while DetectSourceOrFolder goes on to
 * look for tables. A folder that cannot be resolved, or an entity table that does not settle the
 * kind, ends in an error from either.
 */
#include "host/inventory/source_detection.h"

#include <optional>

#include "host/base/engine_error.h"
#include "host/base/folder_database.h"
#include "host/base/host_error.h"
#include "host/base/table_folders.h"
#include "platform/afx/exception.h"
#include "platform/afx/file_system.h"
#include "platform/dao/dao_database.h"
#include "platform/dao/dao_table_def.h"

namespace tras_host {
namespace {

bool IsFile(const std::string& path) {
  std::optional<afx::fs::Resolved> r = afx::fs::Resolve(path);
  return r && !r->is_directory;
}

// The source of install's layout; nothing when it fits none (it holds
// neither CFG/USERS.DBF nor DBFS/PODMIOTY.DBF).
std::optional<SourceKind> LayoutSource(const std::string& install) {
  afx::fs::Error error;
  std::optional<afx::fs::Resolved> where = afx::fs::Resolve(install, &error);
  // Failures other than "not found" are reported with their own reason, so that the message below
  // about a missing folder stays true.
  if (!where && error.failure != afx::fs::Failure::kNotFound) {
    ThrowDataError("cannot tell which source " + install + " is: " + FileFailureText(error));
  }
  if (!where || !where->is_directory) {
    ThrowDataError("cannot tell which source " + install + " is: there is no folder " + install +
                   "; name the installation folder");
  }
  // Tested first: a folder that holds both tables counts as kFenn, and PODMIOTY is not opened.
  if (IsFile(install + "\\cfg\\users.dbf")) return SourceKind::kFenn;
  const std::string dbfs = install + "\\dbfs";
  if (!IsFile(dbfs + "\\podmioty.dbf")) return std::nullopt;
  CDaoDatabase db;
  CDaoTableDef def(&db);
  bool symbol = false, folder = false;
  try {
    OpenFolder(db, dbfs);
    def.Open("podmioty");
    for (short i = 0; i < def.GetFieldCount(); ++i) {
      CDaoFieldInfo f;
      def.GetFieldInfo(i, f);
      symbol = symbol || f.m_strName.CompareNoCase("SYMBOL") == 0;
      folder = folder || f.m_strName.CompareNoCase("PO_NAZWAK") == 0;
    }
  } catch (CException* e) {
    ThrowEngineError(e, "cannot tell which source " + install + " is: its entity table PODMIOTY does not open");
  }
  // Exactly one of the two fields must be there: SYMBOL alone gives kLumo, PO_NAZWAK alone kBrix.
  // With both or neither the flags are equal and the error below names which case it was.
  if (symbol != folder) return symbol ? SourceKind::kLumo : SourceKind::kBrix;
  ThrowDataError("cannot tell which source " + install +
                 " is: its entity table PODMIOTY has " + (symbol ? "both SYMBOL and PO_NAZWAK" : "neither SYMBOL nor PO_NAZWAK") +
                 "; give the source: tras info lumo|brix INSTALL");
}

constexpr const char* kNeither = " is: it holds neither CFG/USERS.DBF (fenn) nor DBFS/PODMIOTY.DBF (lumo, brix)";

}  // namespace

SourceKind DetectSource(const std::string& install) {
  std::optional<SourceKind> kind = LayoutSource(install);
  if (!kind) {
    ThrowDataError("cannot tell which source " + install + kNeither +
                   "; name the installation folder, or give the source: tras info lumo|brix|fenn INSTALL");
  }
  return *kind;
}

SourceKind DetectSourceOrFolder(const std::string& install, bool recursive) {
  if (std::optional<SourceKind> kind = LayoutSource(install)) return *kind;
  // Reached only when no layout fits. Problems of the walk do not matter here once one table is
  // found; with none, the first problem explains the failure better than the plain no-tables text.
  TableFolderWalk walk = WalkTableFolders(install, recursive);
  if (walk.TableCount() > 0) return SourceKind::kFolder;
  std::string text = "cannot tell which source " + install + kNeither + ", and " +
                     (walk.problems.empty() ? NoTablesText(install, recursive) : walk.problems.front().text);
  ThrowDataError(text + "; name the installation folder or a folder of tables");
}

}  // namespace tras_host
