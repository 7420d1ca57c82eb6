#include "host/export/export_plan.h"

#include <algorithm>
#include <set>

#include "core/tras_param.h"
#include "host/export/export_column.h"
#include "host/export/export_names.h"
#include "platform/afx/ascii.h"
#include "platform/afx/file_system.h"

namespace tras_host {

const char* const kEntitiesTable = "tras_entities";
const char* const kPeriodsTable = "tras_periods";
const char* const kTablesTable = "tras_tables";
const char* const kSalvagedTable = "tras_salvaged";
const char* const kExportTable = "tras_export";

namespace {

bool EndsWithDbf(const std::string& name) {
  return name.size() > 4 && afx::fs::NamesEqualNoCase(std::string_view(name).substr(name.size() - 4), ".dbf");
}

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
    std::vector<std::string> names;
    for (const afx::fs::DirEntry& e : entries) {
      if (!e.is_directory && EndsWithDbf(e.name)) names.push_back(e.name);
    }
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
      PlannedTable t;
      t.place = folder.place;
      t.table = name.substr(0, name.size() - 4);
      t.folder = folder.text;
      t.source_file = Relative(real->path + "/" + name, base);
      t.target = folder.prefix + afx::AsciiLowered(t.table);
      t.files.emplace_back(t.source_file, real->path + "/" + name);
      for (const afx::fs::DirEntry& e : entries) {
        if (!e.is_directory && IsMemoOf(e.name, name)) {
          t.files.emplace_back(Relative(real->path + "/" + e.name, base), real->path + "/" + e.name);
        }
      }
      tables.push_back(t);
    }
  }
  NameTables(&tables, postgres);
  return tables;
}

}  // namespace tras_host
