/*
 * Opens an installation, lists or selects its entities, and turns the library's bare failure
 * results into errors that name a cause. OpenSource comes first, as ListEntities and SelectEntity
 * need an object whose source database is open. When a library call fails or gives a doubtful
 * answer, CheckSourceFields looks for a missing field and ProbeTable rereads the table to get the
 * engine's account. Those two open the folder through a database object of their own and leave the
 * parameters object alone.
 */
#include "host/base/source_session.h"

#include "bookkeeping/brix_param.h"
#include "bookkeeping/lumo_param.h"
#include "host/base/engine_error.h"
#include "host/base/folder_database.h"
#include "host/base/host_error.h"
#include "host/base/shell_words.h"
#include "platform/afx/ascii.h"
#include "platform/afx/file_system.h"
#include "platform/afx/message_box.h"
#include "platform/dao/dao_constants.h"
#include "platform/dao/dao_database.h"
#include "platform/dao/dao_field_info.h"
#include "platform/dao/dao_recordset.h"
#include "res/resource.h"
#include "sales/fenn_param.h"

namespace tras_host {
namespace {

// Forwards every message box to the sink that was in force and counts those
// of one string resource.
class MessageWatch {
 public:
  // The sink captures this, so the watch must stay where it was built. scope_ is declared last, so
  // seen_ is ready before the first box can arrive and outlives the sink.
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
  afx::ScopedMessageSink scope_;
};

// The source whose parameters object param is.
SourceKind KindOf(CKsiegowoscParam& param) {
  // Everything that is not a CLumoParam counts as brix, so a further bookkeeping class would need
  // its own test here.
  return dynamic_cast<CLumoParam*>(&param) != nullptr ? SourceKind::kLumo : SourceKind::kBrix;
}

// Ends text with the engine's reason when the table fails to read, and otherwise with a command
// for the user to run, since the probe itself met no error.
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
  // Reached only when allow_fenn is false; the name is known, so it gets its own message rather
  // than "unknown source".
  if (name == "fenn") ThrowUsage("source fenn has no entities of this kind: use lumo or brix");
  if (name == "dbf") {
    ThrowUsage(std::string("dbf names a folder of tables, which has no entities (tras info and tras export take it): "
                           "use ") + (allow_fenn ? "lumo, brix or fenn" : "lumo or brix"));
  }
  ThrowUsage("unknown source '" + name + "': use " + (allow_fenn ? "lumo, brix or fenn" : "lumo or brix"));
}

SourceKind ParseSourceOrFolder(const std::string& name) {
  if (name == "dbf") return SourceKind::kFolder;
  // Unknown names are refused here rather than in ParseSourceKind, whose message would not offer
  // dbf.
  if (name == "lumo" || name == "brix" || name == "fenn") return ParseSourceKind(name, true);
  ThrowUsage("unknown source '" + name + "': use lumo, brix or fenn, or dbf for a folder of tables");
}

const char* SourceKindName(SourceKind kind) {
  switch (kind) {
    case SourceKind::kLumo: return "lumo";
    case SourceKind::kBrix: return "brix";
    case SourceKind::kFenn: return "fenn";
    case SourceKind::kFolder: return "dbf";
  }
  return "";
}

std::unique_ptr<CTrasParam> OpenSource(SourceKind kind, const std::string& install) {
  std::unique_ptr<CTrasParam> param;
  switch (kind) {
    case SourceKind::kLumo: param = std::make_unique<CLumoParam>(); break;
    case SourceKind::kBrix: param = std::make_unique<CBrixParam>(); break;
    case SourceKind::kFenn: param = std::make_unique<CFennParam>(); break;
    case SourceKind::kFolder:
      ThrowUsage(install + " is taken as a folder of tables (dbf), which has no entities; name an installation of "
                 "lumo, brix or fenn for this");
  }
  param->SetPath(install.c_str());
  if (param->InitSourceDatabase() != 0) {
    const std::string start = "cannot open the " + std::string(SourceKindName(kind)) + " installation " + install +
                              ": its folder " + param->GetDbfsPath().str();
    // The library says only that the folder did not open; the file layer
    // tells a wrong folder from one that cannot be read.
    afx::fs::Error error;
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
  // The count alone does not show a failed read, so an IDS_BRAK_DOSTEPU box is taken as the sign
  // of one.
  if (watch.seen() > 0) {
    CheckSourceFields(KindOf(param), dbfs, "PODMIOTY");
    ThrowDataError(WithProbe("reading the entity table PODMIOTY of " + install + " failed", dbfs, "PODMIOTY"));
  }
  if (count == 0) {
    // The library answers 0 both for an empty table and for one that does
    // not open; only the first is a result.
    std::string why = ProbeTable(dbfs, "PODMIOTY");
    if (!why.empty()) ThrowDataError("cannot read the entities of " + install + ": " + why);
    lists->all.RemoveAll();
    return;
  }
  param.GetIloscNiePrzeniesionych(&lists->pending);
  // The watch still covers this call: seen() was 0 above, so a count now comes from the second
  // listing.
  if (watch.seen() > 0) {
    ThrowDataError(WithProbe("reading the entity table PODMIOTY of " + install + " failed", dbfs, "PODMIOTY"));
  }
}

void SelectEntity(CKsiegowoscParam& param, SourceKind kind, const std::string& install, const std::string& folder) {
  const std::string dbfs = param.GetDbfsPath().str();
  if (param.SetAktiPodmiotDane(folder.c_str()) != 0) {
    CheckSourceFields(kind, dbfs, "PODMIOTY");
    ThrowDataError(WithProbe("reading the entity table PODMIOTY of " + install + " failed", dbfs, "PODMIOTY"));
  }
  // A return of 0 does not prove that the entity was found, so the folder now current is compared
  // with the one asked for. The probe runs before the verdict, so that an unreadable table is not
  // reported as an unknown entity.
  if (param.GetPodmiotFolder() != folder.c_str()) {
    std::string why = ProbeTable(dbfs, "PODMIOTY");
    if (!why.empty()) ThrowDataError("cannot read the entities of " + install + ": " + why);
    ThrowDataError("no entity of " + install + " has the folder '" + folder +
                   "' (names compare exactly, case too); the entities are listed by: tras entities " +
                   SourceKindName(kind) + " " + ShellPath(install));
  }
}

// Gives a reference to lists that live until the program ends. A table not listed gets the empty
// list, so CheckSourceFields lets it pass; a field newly read by a source must be added here to be
// checked.
const std::vector<std::string>& SourceFields(SourceKind kind, const std::string& table) {
  static const std::vector<std::string> kNone;
  static const std::vector<std::string> kLumoEntities = {"symbol", "nazwa"};
  static const std::vector<std::string> kLumoMonths = {"rok", "miesiac", "mblokada"};
  static const std::vector<std::string> kBrixEntities = {"po_nazwak", "po_nazwa"};
  static const std::vector<std::string> kBrixYears = {"lt_rok", "lt_od", "lt_do", "lt_wariant", "lt_bozatw"};
  static const std::vector<std::string> kFennUsers = {"us_pth2dbf"};
  static const std::vector<std::string> kFennOwner = {"fi_nazwa"};
  const auto is = [&](const char* name) { return afx::fs::NamesEqualNoCase(table, name); };
  switch (kind) {
    case SourceKind::kLumo: return is("PODMIOTY") ? kLumoEntities : is("MIESIACE") ? kLumoMonths : kNone;
    case SourceKind::kBrix: return is("PODMIOTY") ? kBrixEntities : is("LATA") ? kBrixYears : kNone;
    case SourceKind::kFenn: return is("USERS") ? kFennUsers : is("OWNER") ? kFennOwner : kNone;
    case SourceKind::kFolder: return kNone;
  }
  return kNone;
}

// Collects the field names first and compares them after the try block, so the database object is
// gone before the error is thrown. For example, a PODMIOTY with only po_nazwak and po_nazwa,
// checked as lumo, fails on SYMBOL, the first name in that source's list.
void CheckSourceFields(SourceKind kind, const std::string& folder, const std::string& table) {
  std::vector<std::string> present;
  try {
    CDaoDatabase db;
    OpenFolder(db, folder);
    CDaoRecordset rs(&db);
    rs.Open(AFX_DAO_USE_DEFAULT_TYPE, ("SELECT * FROM [" + table + "]").c_str(), dbReadOnly);
    for (short i = 0; i < rs.GetFieldCount(); ++i) {
      CDaoFieldInfo info;
      rs.GetFieldInfo(i, info);
      present.push_back(info.m_strName.str());
    }
  } catch (CException* e) {
    e->Delete();
    return;  // the probe tells why it does not open
  }
  for (const std::string& field : SourceFields(kind, table)) {
    bool found = false;
    for (const std::string& p : present) found = found || afx::fs::NamesEqualNoCase(p, field);
    if (found) continue;
    std::string upper = afx::AsciiUppered(field);
    ThrowDataError("table " + table + " of " + folder + " has no field " + upper + ", which source " +
                   SourceKindName(kind) + " reads from it: the installation may belong to another source (lumo, "
                   "brix or fenn); check the table with: tras table " + ShellPath(folder) + " " + ShellWord(table));
  }
}

// Reads every value because a table can open and still hold a field that fails only when fetched.
// The cost grows with the table, so the callers here probe only after a failure or an empty
// answer.
std::string ProbeTable(const std::string& folder, const std::string& table) {
  CDaoDatabase db;
  try {
    OpenFolder(db, folder);
    CDaoRecordset rs(&db);
    rs.Open(AFX_DAO_USE_DEFAULT_TYPE, ("SELECT * FROM [" + table + "]").c_str(), dbReadOnly);
    COleVariant v;
    for (; !rs.IsEOF(); rs.MoveNext()) {
      for (short i = 0; i < rs.GetFieldCount(); ++i) rs.GetFieldValue(i, v);
    }
  } catch (CException* e) {
    // The text is taken before Delete frees the exception.
    std::string text = DescribeEngineError(e, "table " + table + " of " + folder);
    e->Delete();
    return text;
  }
  return "";
}

}  // namespace tras_host
