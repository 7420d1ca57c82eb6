#include "host/inventory/inventory.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

#include "bookkeeping/ksiegowosc_param.h"
#include "host/base/code_page_notice.h"
#include "host/base/data_set_choice.h"
#include "host/base/engine_error.h"
#include "host/base/entity_rows.h"
#include "host/base/folder_database.h"
#include "host/base/host_error.h"
#include "host/base/table_facts.h"
#include "host/base/table_folders.h"
#include "platform/afx/exception.h"
#include "platform/afx/file_system.h"
#include "platform/dao/dao_database.h"
#include "platform/dao/dao_error_codes.h"
#include "platform/dao/dao_exception.h"
#include "platform/dao/dao_recordset.h"
#include "sales/fenn_param.h"

namespace tras_host {
namespace {

// A folder that the library opens, by the name the inventory gives it.
struct Place {
  std::string label;
  std::string folder;  // as the library names it
  std::string real;    // the folder it is on this machine, empty when it cannot be found
};

// Whether an engine error tells of the file system (refused access, a
// failing disk) rather than of damage in a table.
bool IsFileFailure(long code) { return code == dao_error::kAccessDenied || code == dao_error::kDiskError; }

bool IsFolder(const std::string& path) {
  std::optional<afx::fs::Resolved> r = afx::fs::Resolve(path);
  return r && r->is_directory;
}

// The .dbf files of a folder (the extension in any case) that are not among
// the tables its database lists: those whose names no table name can name.
std::vector<std::string> UnlistedTableFiles(const std::string& folder, const std::vector<std::string>& tables) {
  std::vector<std::string> unlisted;
  std::optional<afx::fs::Resolved> dir = afx::fs::Resolve(folder);
  std::vector<afx::fs::DirEntry> entries;
  if (!dir || !afx::fs::CurrentEnv()->ListDirectory(dir->path, &entries)) return unlisted;
  for (const afx::fs::DirEntry& e : entries) {
    if (e.is_directory || e.name.size() <= 4 || !afx::fs::NamesEqualNoCase(e.name.substr(e.name.size() - 4), ".dbf")) {
      continue;
    }
    std::string stem = e.name.substr(0, e.name.size() - 4);
    if (std::find(tables.begin(), tables.end(), stem) == tables.end()) unlisted.push_back(e.name);
  }
  return unlisted;
}

InventoryTable CheckTable(const Place& place, const std::string& name) {
  InventoryTable r;
  r.place = place.label;
  r.folder = place.folder;
  r.name = name;
  CDaoDatabase db;
  CDaoTableDef def(&db);
  try {
    OpenFolder(db, place.folder);
    def.Open(name.c_str());
    // The check reads every record; only a table it could not read to
    // its end needs the flags of its records counted apart.
    def.GetInfo(r.info, AFX_DAO_PRIMARY_INFO);
    def.Verify(r.check);
    if (!r.check.m_bDamaged && r.check.m_lRecordsRead == r.info.m_lStoredRecordCount) {
      r.info.m_lDeletedCount = r.check.m_lDeletedRead;
    } else {
      def.GetInfo(r.info, AFX_DAO_ALL_INFO);
    }
    r.opened = true;
    if (!r.check.m_bDamaged && r.info.m_lRecordsBeyondCount > 0) {
      // The table reads to its header's count, but records of the file
      // stay unread: a migration that trusts the count would lose them.
      r.check.m_bDamaged = TRUE;
      r.check.m_lDamagedRecord = r.info.m_lRecordCount + 1;
      r.check.m_strDamage = CString("table \"" + r.info.m_strPath.str() + "\": " +
                                    RecordsBeyondCountText(r.info.m_lRecordsBeyondCount));
    }
  } catch (CException* e) {
    r.open_error = DescribeEngineError(e, "table " + name + " of " + place.folder + " does not open");
    const auto* dao = dynamic_cast<const CDaoException*>(e);
    if (dao != nullptr && dao->m_pErrorInfo != nullptr) r.file_failure = IsFileFailure(dao->m_pErrorInfo->m_lErrorCode);
    e->Delete();
  }
  return r;
}

class Inventory {
 public:
  Inventory(SourceKind kind, std::string install, InventoryListener& listener, bool recursive)
      : kind_(kind), install_(std::move(install)), listener_(listener), recursive_(recursive) {}

  InventorySummary Run() {
    // Every folder is listed once however many data sets lie beside each other.
    afx::fs::ListingMemo memo;
    if (kind_ == SourceKind::kFolder) {
      listener_.OnSource(kind_, install_);
      ListFolders();
      CheckTables();
      return summary_;
    }
    std::unique_ptr<CTrasParam> param = OpenSource(kind_, install_);
    listener_.OnSource(kind_, install_);
    if (kind_ == SourceKind::kFenn) {
      ListDataSetsOf(static_cast<CFennParam&>(*param));
    } else {
      ListEntitiesOf(static_cast<CKsiegowoscParam&>(*param));
    }
    std::string config = install_ + "\\cfg";
    if (IsFolder(config)) AddPlace("config", config);
    CheckTables();
    return summary_;
  }

 private:
  // A folder whose tables the inventory checks, once: a folder that an
  // earlier place names already (source 2's entity of the empty folder text
  // is the common folder itself) keeps its tables under that place.
  void AddPlace(const std::string& label, const std::string& folder) {
    std::optional<afx::fs::Resolved> real = afx::fs::Resolve(folder);
    for (const Place& p : places_) {
      if (real && p.real == real->path) return;
    }
    places_.push_back({label, folder, real ? real->path : std::string()});
  }

  void Problem(const std::string& text) {
    ++summary_.errors;
    listener_.OnProblem(text);
  }

  // Each entity with its state as `tras entities` shows it: an entity whose
  // folder is missing or cannot be read is listed so, not as pending.
  void ListEntitiesOf(CKsiegowoscParam& book) {
    AddPlace("common", book.GetDbfsPath().str());
    std::vector<EntityRow> rows;
    try {
      rows = ListEntityRows(book, install_);
    } catch (const HostError& e) {
      Problem(e.what());
      return;
    }
    for (const EntityRow& row : rows) {
      InventoryEntity entity{row.folder, "", row.pending ? "pending" : "transferred"};
      std::string path;
      try {
        SelectEntity(book, kind_, install_, row.folder);
        entity.name = book.GetPodmiotName().str();
        path = book.GetPodmiotPath().str();
      } catch (const HostError& e) {
        Problem(e.what());
      }
      if (!row.folder_trouble.empty()) entity.status = row.folder_trouble;
      listener_.OnEntity(entity);
      if (path.empty()) continue;
      if (IsFolder(path)) {
        AddPlace(row.folder, path);
      } else {
        Problem("the folder " + path + " of entity " + row.folder + " is " +
                (row.folder_trouble.empty() ? "missing" : row.folder_trouble));
      }
    }
  }

  // The folders of a folder of tables, each a place by its path relative to
  // the one given.
  void ListFolders() {
    TableFolderWalk walk = WalkTableFolders(install_, recursive_);
    for (const FolderProblem& p : walk.problems) Problem(p.text);
    for (const std::string& text : WalkWarnings(install_, walk, recursive_)) listener_.OnWarning(text);
    for (const TableFolder& f : walk.folders) {
      places_.push_back({f.relative.empty() ? "." : f.relative, f.path, f.real});
    }
    if (!walk.folders.empty() && walk.TableCount() == 0) Problem(NoTablesText(install_, recursive_));
  }

  // Each data set with its company and folders, one pass over the list; a
  // row of the users that became no data set is named: an error where its
  // company would be left out, a warning where it is listed once for two
  // rows or lies on a drive that no --drive maps (no damage of the data).
  void ListDataSetsOf(CFennParam& fenn) {
    DataSetList list;
    try {
      list = ListDataSets(fenn, install_, PassedOverReport::kQuiet);
    } catch (const HostError& e) {
      Problem(e.what());
      return;
    }
    for (char drive : UnmappedDrives(list.passed_over)) {
      listener_.OnWarning("warning: " + UnmappedDriveText(install_, drive));
    }
    for (const CFennPassedOver& row : list.passed_over) {
      if (row.m_nReason == CFennPassedOver::kUnmappedDrive) continue;
      if (row.m_nReason == CFennPassedOver::kDuplicate) {
        listener_.OnWarning("warning: " + PassedOverText(install_, row));
      } else {
        Problem(PassedOverText(install_, row));
      }
    }
    std::optional<DataSetReader> reader;
    try {
      reader.emplace(install_);
    } catch (const HostError& e) {
      Problem(e.what());
      return;
    }
    for (const std::string& set : list.sets) {
      DataSetFacts facts;
      try {
        facts = reader->Read(set);
      } catch (const HostError& e) {
        Problem(e.what());
        continue;
      }
      listener_.OnDataSet({facts.folder, facts.company, ""});
      AddPlace(facts.folder, facts.folder);
      if (IsFolder(facts.archive)) AddPlace(facts.folder + " archive", facts.archive);
    }
  }

  struct PendingTable {
    std::size_t place;
    std::string name;
  };

  std::vector<PendingTable> ListTables() {
    std::vector<PendingTable> tables;
    for (std::size_t p = 0; p < places_.size(); ++p) {
      CDaoDatabase db;
      try {
        OpenFolder(db, places_[p].folder);
        short n = db.GetTableDefCount();
        std::vector<std::string> names;
        for (short i = 0; i < n; ++i) {
          CDaoTableDefInfo info;
          db.GetTableDefInfo(i, info);
          names.push_back(info.m_strName.str());
          tables.push_back({p, names.back()});
        }
        for (const std::string& file : UnlistedTableFiles(places_[p].folder, names)) {
          Problem("table file " + file + " of " + places_[p].folder +
                  " is left out: its name cannot name a table (it holds a control character, a separator or "
                  "a colon); rename the file to check it");
        }
      } catch (CException* e) {
        std::string text = DescribeEngineError(e, "cannot list the tables of " + places_[p].folder);
        e->Delete();
        Problem(text);
      }
    }
    return tables;
  }

  void CheckTables() {
    std::vector<PendingTable> tables = ListTables();
    std::vector<InventoryTable> reports;
    for (std::size_t t = 0; t < tables.size(); ++t) {
      listener_.OnChecking(t, tables.size(), tables[t].name);
      reports.push_back(CheckTable(places_[tables[t].place], tables[t].name));
    }
    for (const InventoryTable& r : reports) Count(r);
    for (const InventoryTable& r : reports) {
      // A table whose text reads poorly in its page: a warning, no damage.
      const std::string poorly =
          r.opened ? TextReadingWarning(r.info.m_codePage, r.check, r.name + " of " + r.folder) : std::string();
      if (!poorly.empty()) listener_.OnWarning("warning: " + poorly);
      listener_.OnTable(r);
    }
  }

  void Count(const InventoryTable& r) {
    ++summary_.tables;
    if (r.file_failure || (r.check.m_bDamaged && IsFileFailure(r.check.m_nErrorCode))) {
      ++summary_.errors;
    } else if (!r.opened || r.check.m_bDamaged) {
      ++summary_.damaged;
    }
    summary_.rows += r.LiveRows();
  }

  SourceKind kind_;
  std::string install_;
  InventoryListener& listener_;
  bool recursive_;
  std::vector<Place> places_;
  InventorySummary summary_;
};

}  // namespace

long long InventoryTable::LiveRows() const {
  return opened ? static_cast<long long>(info.m_lStoredRecordCount) - info.m_lDeletedCount : 0;
}

std::string InventoryTable::CheckText() const {
  if (!opened) return open_error;
  if (!check.m_bDamaged) return "reads";
  std::string where = "damaged";
  if (check.m_lDamagedRecord > 0) where += " at record " + std::to_string(check.m_lDamagedRecord);
  if (!check.m_strDamagedField.IsEmpty()) where += ", field " + check.m_strDamagedField.str();
  return where + ": " + check.m_strDamage.str();
}

InventorySummary TakeInventory(SourceKind kind, const std::string& install, InventoryListener& listener,
                               bool recursive) {
  return Inventory(kind, install, listener, recursive).Run();
}

}  // namespace tras_host
