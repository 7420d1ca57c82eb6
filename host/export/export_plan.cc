#include "host/export/export_plan.h"

#include <algorithm>
#include <set>

#include "core/tras_param.h"
#include "host/export/export_column.h"
#include "platform/afx/ascii.h"
#include "platform/afx/file_system.h"

namespace tras_host {

const char* const kEntitiesTable = "tras_entities";
const char* const kPeriodsTable = "tras_periods";
const char* const kTablesTable = "tras_tables";

namespace {

bool EndsWithDbf(const std::string& name) {
  return name.size() > 4 && afx::fs::NamesEqualNoCase(std::string_view(name).substr(name.size() - 4), ".dbf");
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

std::vector<PlannedTable> PlanEntityTables(CTrasParam& param, const std::string& install) {
  std::vector<Folder> folders = {{TablePlace::kEntity, param.GetPodmiotPath().str(), ""}};
  std::string common = param.GetDbfsPath().str();
  if (common != folders[0].text) folders.push_back({TablePlace::kCommon, common, "common_"});
  std::string archive = param.GetArchiwPath().str();
  if (!archive.empty()) folders.push_back({TablePlace::kArchive, archive, "archive_"});
  folders.push_back({TablePlace::kConfig, param.GetPath().str() + "\\cfg", "config_"});

  auto install_real = afx::fs::Resolve(install);
  std::string base = install_real ? install_real->path : "";
  std::set<std::string> taken = {kEntitiesTable, kPeriodsTable, kTablesTable};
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
      if (!taken.insert(t.target).second) {
        t.problem = "another table of the export has the name " + t.target +
                    " already (file names that differ in case only, or one of the export's own tables)";
      }
      tables.push_back(t);
    }
  }
  return tables;
}

}  // namespace tras_host
