/*
 * Opens a source installation, lists its entities and makes one of them current, turning the
 * library's result codes and message boxes into data errors that name a cause. OpenSource comes
 * first, since the other steps work on the parameters object it returns. Where a result leaves the
 * cause open, ProbeTable reads the table again over its own connection, and its text goes into the
 * error.
 */
#include "cli/source_session.h"

#include "bookkeeping/brix_param.h"
#include "bookkeeping/lumo_param.h"
#include "cli/cli_error.h"
#include "cli/engine_error.h"
#include "cli/shell_words.h"
#include "platform/afx/file_system.h"
#include "platform/afx/message_box.h"
#include "platform/dao/dao_constants.h"
#include "platform/dao/dao_database.h"
#include "platform/dao/dao_recordset.h"
#include "res/resource.h"
#include "sales/fenn_param.h"

namespace tras_cli {
namespace {

// Forwards every message box to the sink that was in force and counts those
// of one string resource.
class MessageWatch {
 public:
  explicit MessageWatch(UINT resource_id)
      : resource_id_(resource_id),
        scope_([this](const afx::MessageBoxRequest& r) {
          if (r.resource_id == resource_id_) ++seen_;
          return afx::DefaultMessageSink(r);
        }) {}
  int seen() const { return seen_; }

 private:
  UINT resource_id_;
  int seen_ = 0;
  // Declared last because its sink uses resource_id_ and seen_ through this: it is built after
  // them and destroyed before them.
  afx::ScopedMessageSink scope_;
};

// Adds the probe's finding to text, as in "reading failed: <cause>". When the probe reads the
// whole table without an error there is no cause to quote, so the message ends with a command the
// user can run instead.
std::string WithProbe(std::string text, const std::string& folder, const std::string& table) {
  std::string why = ProbeTable(folder, table);
  if (!why.empty()) return text + ": " + why;
  return text + "; check it with: tras table " + ShellPath(folder) + " " + ShellWord(table);
}

}  // namespace

SourceKind ParseSourceKind(const std::string& name, bool allow_fenn) {
  if (name == "lumo") return SourceKind::kLumo;
  if (name == "brix") return SourceKind::kBrix;
  if (name == "fenn" && allow_fenn) return SourceKind::kFenn;
  // A known source that this command does not take gets its own message, so that the user is not
  // told that fenn is unknown. With allow_fenn true the line above has already returned.
  if (name == "fenn") ThrowUsage("source fenn has no entities of this kind: use lumo or brix");
  ThrowUsage("unknown source '" + name + "': use " + (allow_fenn ? "lumo, brix or fenn" : "lumo or brix"));
}

const char* SourceKindName(SourceKind kind) {
  switch (kind) {
    case SourceKind::kLumo: return "lumo";
    case SourceKind::kBrix: return "brix";
    case SourceKind::kFenn: return "fenn";
  }
  return "";
}

std::unique_ptr<CTrasParam> OpenSource(SourceKind kind, const std::string& install) {
  std::unique_ptr<CTrasParam> param;
  switch (kind) {
    case SourceKind::kLumo: param = std::make_unique<CLumoParam>(); break;
    case SourceKind::kBrix: param = std::make_unique<CBrixParam>(); break;
    case SourceKind::kFenn: param = std::make_unique<CFennParam>(); break;
  }
  // The path must be set before InitSourceDatabase, which opens the folder that GetDbfsPath gives.
  param->SetPath(install.c_str());
  if (param->InitSourceDatabase() != 0) {
    const std::string start = "cannot open the " + std::string(SourceKindName(kind)) + " installation " + install +
                              ": its folder " + param->GetDbfsPath().str();
    // The library says only that the folder did not open; the file layer
    // tells a wrong folder from one that cannot be read.
    afx::fs::Error error;
    // A folder that is not found falls through to the advice on naming the right one; another
    // failure, such as a refused read, is reported with its own text.
    if (!afx::fs::Resolve(param->GetDbfsPath().str(), &error) && error.failure != afx::fs::Failure::kNotFound) {
      ThrowDataError(start + " cannot be read: " + FileFailureText(error));
    }
    ThrowDataError(start + " does not open; name the installation folder (the one that holds DBFS)");
  }
  return param;
}

void ListEntities(CKsiegowoscParam& param, const std::string& install, EntityLists* lists) {
  const std::string dbfs = param.GetDbfsPath().str();
  MessageWatch watch(IDS_BRAK_DOSTEPU);
  int count = param.GetIloscPodmiotow(&lists->all);
  // Tested before the count, so that a number returned by a read that showed the message is not
  // taken for a result.
  if (watch.seen() > 0) {
    ThrowDataError(WithProbe("reading the entity table PODMIOTY of " + install + " failed", dbfs, "PODMIOTY"));
  }
  if (count == 0) {
    // The library answers 0 both for an empty table and for one that does
    // not open; only the first is a result.
    std::string why = ProbeTable(dbfs, "PODMIOTY");
    if (!why.empty()) ThrowDataError("cannot read the entities of " + install + ": " + why);
    // An empty table is a valid result: all is emptied and pending stays as the caller passed it.
    lists->all.RemoveAll();
    return;
  }
  param.GetIloscNiePrzeniesionych(&lists->pending);
  // The same watch is still counting. It stood at 0 after the first call, so a message seen now
  // comes from reading the pending entities.
  if (watch.seen() > 0) {
    ThrowDataError(WithProbe("reading the entity table PODMIOTY of " + install + " failed", dbfs, "PODMIOTY"));
  }
}

void SelectEntity(CKsiegowoscParam& param, SourceKind kind, const std::string& install, const std::string& folder) {
  const std::string dbfs = param.GetDbfsPath().str();
  if (param.SetAktiPodmiotDane(folder.c_str()) != 0) {
    ThrowDataError(WithProbe("reading the entity table PODMIOTY of " + install + " failed", dbfs, "PODMIOTY"));
  }
  // A result of 0 does not prove that the entity was found, so the folder now current is compared
  // with the one asked for. On a mismatch the probe separates a table that cannot be read from a
  // folder name that is not in it.
  if (param.GetPodmiotFolder() != folder.c_str()) {
    std::string why = ProbeTable(dbfs, "PODMIOTY");
    if (!why.empty()) ThrowDataError("cannot read the entities of " + install + ": " + why);
    ThrowDataError("no entity of " + install + " has the folder '" + folder +
                   "' (names compare exactly, case too); the entities are listed by: tras entities " +
                   SourceKindName(kind) + " " + ShellPath(install));
  }
}

// Returns the engine's error text, or an empty string when the whole table could be read. The
// database is opened shared and read-only, so probing changes nothing in the folder.
std::string ProbeTable(const std::string& folder, const std::string& table) {
  CDaoDatabase db;
  try {
    db.Open(folder.c_str(), FALSE, TRUE, "FOXPRO 2.6;");
    CDaoRecordset rs(&db);
    rs.Open(AFX_DAO_USE_DEFAULT_TYPE, ("SELECT * FROM [" + table + "]").c_str(), dbReadOnly);
    COleVariant v;
    for (; !rs.IsEOF(); rs.MoveNext()) {
      // Each field of each record is fetched, because damage may show only when a value is read
      // and not when the table opens.
      for (short i = 0; i < rs.GetFieldCount(); ++i) rs.GetFieldValue(i, v);
    }
  } catch (CException* e) {
    std::string text = DescribeEngineError(e, "table " + table + " of " + folder);
    // An MFC exception caught by pointer must be deleted by its catcher, here after its text has
    // been taken.
    e->Delete();
    return text;
  }
  return "";
}

}  // namespace tras_cli
