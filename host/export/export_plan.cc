#include "host/export/export_plan.h"

#include <algorithm>
#include <set>

#include "core/tras_param.h"
#include "core/tras_recordset.h"
#include "host/base/folder_database.h"
#include "host/base/table_argument.h"
#include "host/base/visible_text.h"
#include "host/export/export_column.h"
#include "host/export/export_names.h"
#include "host/export/value_rule.h"
#include "platform/afx/ascii.h"
#include "platform/afx/file_system.h"
#include "platform/dao/dao_database.h"
#include "platform/dao/dao_error_codes.h"
#include "platform/dao/dao_exception.h"

namespace tras_host {

const char* const kEntitiesTable = "tras_entities";
const char* const kPeriodsTable = "tras_periods";
const char* const kTablesTable = "tras_tables";
const char* const kSalvagedTable = "tras_salvaged";
const char* const kExportTable = "tras_export";

namespace {

// Whether name is the memo file of the table whose file is dbf: the same
// stem, with ".fpt" or ".dbt", in any case.
bool IsMemoOf(const std::string& name, const std::string& dbf) {
  if (name.size() != dbf.size() || !afx::fs::NamesEqualNoCase(std::string_view(name).substr(0, name.size() - 4),
                                                              std::string_view(dbf).substr(0, dbf.size() - 4))) {
    return false;
  }
  std::string_view ext = std::string_view(name).substr(name.size() - 4);
  return afx::fs::NamesEqualNoCase(ext, ".fpt") || afx::fs::NamesEqualNoCase(ext, ".dbt");
}

// A name from the file system as a target's name and the catalogue can hold
// it: one that is no UTF-8 with each stray byte as \xNN (VisibleText), so
// that PostgreSQL takes it as a name and tras_tables as text.
std::string Storable(const std::string& name) { return IsCleanUtf8(name) ? name : VisibleText(name); }

std::string Relative(const std::string& real, const std::string& base) {
  if (!base.empty() && real.size() > base.size() && real.compare(0, base.size(), base) == 0 &&
      real[base.size()] == '/') {
    return real.substr(base.size() + 1);
  }
  return real;
}

struct Folder {
  TablePlace place;
  std::string text;  // as the library names it
  const char* prefix;
};

}  // namespace

namespace {

// Gives each table its target name: the prefixed tables of the other
// folders first, then those of the entity's folder, so that a name the
// export gives wins over a file that collides with it.
void NameTables(std::vector<PlannedTable>* tables, bool postgres) {
  std::set<std::string> taken = {kEntitiesTable, kPeriodsTable, kTablesTable, kSalvagedTable, kExportTable};
  for (bool entity_folder : {false, true}) {
    for (PlannedTable& t : *tables) {
      if ((t.place == TablePlace::kEntity) != entity_folder) continue;
      if (!taken.insert(t.target).second) {
        t.problem = "another table of the export has the name " + t.target +
                    " already (file names that differ in case only, or a name the export gives: common_, "
                    "archive_, config_ and tras_ tables)";
      }
    }
  }
  if (!postgres) return;
  for (PlannedTable& t : *tables) {
    if (!t.problem.empty() || t.target.size() <= kPostgresNameBytes) continue;
    std::string short_name = PostgresName(t.target);
    if (!taken.insert(short_name).second) {
      t.problem = "the name " + t.target + " is longer than PostgreSQL's 63 bytes, and its short form " + short_name +
                  " is taken";
      continue;
    }
    t.full_name = t.target;
    t.target = short_name;
  }
}

}  // namespace

namespace {

// The tables of one folder (its real path and listing), each file by name
// in byte order, with its memo files, their targets named prefix and the
// file's name in lower case.
void AddTablesOf(TablePlace place, const std::string& text, const std::string& real,
                 const std::vector<afx::fs::DirEntry>& entries, const std::string& prefix, const std::string& base,
                 std::vector<PlannedTable>* tables) {
  std::vector<std::string> names;
  for (const afx::fs::DirEntry& e : entries) {
    if (!e.is_directory && IsTableFileName(e.name)) names.push_back(e.name);
  }
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) {
    PlannedTable t;
    t.place = place;
    t.table = name.substr(0, name.size() - 4);
    t.folder = text;
    t.source_file = Storable(Relative(real + "/" + name, base));
    t.target = prefix + afx::AsciiLowered(Storable(t.table));
    t.files.emplace_back(t.source_file, real + "/" + name);
    for (const afx::fs::DirEntry& e : entries) {
      if (!e.is_directory && IsMemoOf(e.name, name)) {
        t.files.emplace_back(Relative(real + "/" + e.name, base), real + "/" + e.name);
      }
    }
    tables->push_back(t);
  }
}

// Gives each table of a folder of tables a name of its own: the first in
// the walk's order keeps it, each later one gets "_2", "_3", ... (the names
// the export gives count as taken), and for PostgreSQL the name is then cut
// to its 63 bytes.
void NameFolderTables(std::vector<PlannedTable>* tables, bool postgres) {
  std::set<std::string> taken = {kEntitiesTable, kPeriodsTable, kTablesTable, kSalvagedTable, kExportTable};
  for (PlannedTable& t : *tables) {
    const std::string base = t.target;
    std::string name = base;
    for (int n = 2;; ++n) {
      std::string fits = postgres ? PostgresName(name) : name;
      if (taken.insert(fits).second) {
        if (fits != name) t.full_name = name;
        t.target = fits;
        break;
      }
      name = base + "_" + std::to_string(n);
    }
  }
}

}  // namespace

std::vector<PlannedTable> PlanEntityTables(CTrasParam& param, const std::string& install, bool postgres) {
  std::vector<Folder> folders = {{TablePlace::kEntity, param.GetPodmiotPath().str(), ""}};
  std::string common = param.GetDbfsPath().str();
  if (common != folders[0].text) folders.push_back({TablePlace::kCommon, common, "common_"});
  std::string archive = param.GetArchiwPath().str();
  if (!archive.empty()) folders.push_back({TablePlace::kArchive, archive, "archive_"});
  folders.push_back({TablePlace::kConfig, param.GetPath().str() + "\\cfg", "config_"});

  auto install_real = afx::fs::Resolve(install);
  std::string base = install_real ? install_real->path : "";
  std::set<std::string> seen_real;
  std::vector<PlannedTable> tables;
  for (const Folder& folder : folders) {
    auto real = afx::fs::Resolve(folder.text);
    if (!real || !real->is_directory) continue;
    // The same folder reached twice (a data set that is its own common
    // folder) is walked once.
    if (!seen_real.insert(real->path).second) continue;
    std::vector<afx::fs::DirEntry> entries;
    if (!afx::fs::CurrentEnv()->ListDirectory(real->path, &entries)) continue;
    AddTablesOf(folder.place, folder.text, real->path, entries, folder.prefix, base, &tables);
  }
  NameTables(&tables, postgres);
  return tables;
}

FolderPlan PlanFolderTables(const std::string& folder, bool recursive, bool postgres) {
  FolderPlan plan;
  plan.walk = WalkTableFolders(folder, recursive);
  const std::string base = plan.walk.folders.empty() ? "" : plan.walk.folders.front().real;
  for (const TableFolder& f : plan.walk.folders) {
    std::string prefix;
    for (char c : Storable(f.relative)) prefix += c == '/' ? '_' : c;
    if (!prefix.empty()) prefix = afx::AsciiLowered(prefix) + "_";
    AddTablesOf(TablePlace::kFolder, f.path, f.real, f.entries, prefix, base, &plan.tables);
  }
  for (PlannedTable& t : plan.tables) {
    if (!CanNameTable(t.table)) {
      t.problem = "its file name cannot name a table (it holds a control character, \"]\" or \";\"); rename the "
                  "file to export it";
    }
  }
  NameFolderTables(&plan.tables, postgres);
  return plan;
}

void OpenPlannedTable(CTrasRecordset& rs, CDaoDatabase* folder_db, const PlannedTable& t) {
  switch (t.place) {
    case TablePlace::kEntity: rs.OpenPodmiotRecordset(t.table.c_str(), false); break;
    case TablePlace::kCommon: rs.OpenCommonPodmiotRecordset(t.table.c_str()); break;
    case TablePlace::kArchive: rs.OpenArchiwRecordset(t.table.c_str()); break;
    case TablePlace::kConfig: rs.OpenConfigRecordset(t.table.c_str()); break;
    case TablePlace::kFolder:
      if (folder_db == nullptr) {
        AfxThrowDaoError(dao_error::kObjectInvalid, "A table of a folder of tables is no table of an entity.");
      }
      OpenFolder(*folder_db, t.folder);
      rs.Open(AFX_DAO_USE_DEFAULT_TYPE, ("SELECT * FROM [" + t.table + "]").c_str(), dbReadOnly);
      break;
  }
}

}  // namespace tras_host
