#include "host/export/export_check.h"

#include <map>
#include <memory>

#include "bookkeeping/ksiegowosc_param.h"
#include "host/base/diagnostics.h"
#include "host/base/host_error.h"
#include "host/export/entity_list.h"
#include "host/export/export_entity.h"
#include "host/export/export_names.h"
#include "host/export/export_plan.h"
#include "platform/afx/file_system.h"

namespace tras_host {
namespace {

// A target that keeps nothing and counts the rows it is given.
class NullSink : public ExportSink {
 public:
  void CreateTable(const std::string& name, const std::vector<ExportColumn>&) override {
    table_ = name;
    counts_[name] = 0;
    rows_.n = 0;
  }
  TableWriter& Rows() override { return rows_; }
  void EndRows() override { counts_[table_] = rows_.n; }
  std::uint64_t CountRows(const std::string& name) override { return counts_[name]; }
  void Savepoint() override {}
  void RollbackToSavepoint() override {}
  void ReleaseSavepoint() override {}
  void Commit() override {}

 private:
  struct Counter : TableWriter {
    void Begin(const std::vector<Column>&) override {}
    void Row(const FieldValue*) override { ++n; }
    std::uint64_t n = 0;
  };
  std::string table_;
  std::map<std::string, std::uint64_t> counts_;
  Counter rows_;
};

class Silent : public Diagnostics {
 public:
  void Message(std::string_view) override {}
};

// The names of the entities' exports: one of two entities, and a name no
// file can have, are problems.
int CheckNames(const std::vector<std::string>& entities, const std::function<void(const std::string&)>& problem) {
  int found = 0;
  std::map<std::string, std::string> names;
  for (const std::string& entity : entities) {
    std::string name = EntityExportName(entity);
    auto [at, fresh] = names.emplace(name, entity);
    if (name.empty()) {
      problem("entity " + entity + " has no folder name to name its export by (its folder is the common folder)");
      ++found;
    } else if (!fresh) {
      problem("entities " + at->second + " and " + entity + " would both be exported as " + name +
              "; export them one at a time, each with a DEST (and --schema) of its own");
      ++found;
    } else if (!UsableFileName(name)) {
      problem("entity " + entity + " cannot be exported into a SQLite file of its own: its folder name is no usable "
              "file name");
      ++found;
    }
  }
  return found;
}

// Whether the entity's own folder can be listed; the inventory tells of
// one that cannot.
bool FolderListable(const ExportRequest& r, const std::string& entity) {
  if (r.source == SourceKind::kFenn || r.source == SourceKind::kFolder) return true;
  try {
    std::unique_ptr<CTrasParam> param = OpenSource(r.source, r.install);
    SelectEntity(static_cast<CKsiegowoscParam&>(*param), r.source, r.install, entity);
    auto real = afx::fs::Resolve(param->GetPodmiotPath().str());
    std::vector<afx::fs::DirEntry> entries;
    return real && real->is_directory && afx::fs::CurrentEnv()->ListDirectory(real->path, &entries);
  } catch (const HostError&) {
    return false;
  }
}

// What of one entity's dry run the inventory does not tell already: a
// value refused, a name taken, the periods that do not load.
int CheckEntity(const ExportSetup& setup, const std::string& entity, const std::vector<CatalogEntity>& listed,
                const std::function<void(const std::string&)>& problem) {
  EntityExport e;
  {
    Silent silent;
    ScopedDiagnostics quiet(&silent);
    e = ExportEntity(setup, entity, listed, {});
  }
  // The periods fail with their table, or with the entity's folder, which
  // the inventory tells of already.
  bool periods_told = !FolderListable(setup.request, entity);
  for (const TableResult& t : e.tables) {
    bool periods_table = t.target_table == "miesiace" || t.target_table == "lata";
    if (t.target_table.empty() || (periods_table && !t.ok)) periods_told = true;
  }
  int found = 0;
  for (const TableResult& t : e.tables) {
    bool periods = t.target_table == kPeriodsTable && !periods_told;
    if (t.ok || !(t.refused || t.misnamed || periods)) continue;
    std::string what = t.source_file.empty() ? t.target_table : t.source_file;
    std::string who = setup.request.source == SourceKind::kFolder ? "" : "entity " + entity + ": ";
    problem(who + "table " + what + " would not be exported whole: " + t.error);
    ++found;
  }
  return found;
}

}  // namespace

int CheckExport(SourceKind kind, const std::string& install, const std::function<void(const std::string&)>& problem,
                bool recursive) {
  ExportSetup setup;
  setup.request.source = kind;
  setup.request.install = install;
  setup.request.which = ExportRequest::Which::kAll;
  setup.request.keep_going = true;
  setup.several = true;
  if (kind == SourceKind::kFolder) {
    setup.request.which = ExportRequest::Which::kOne;
    setup.request.entity = install;
    setup.request.recursive = recursive;
    setup.several = false;
  }
  // PostgreSQL's names are the stricter: its 63 bytes.
  setup.dest.kind = ExportDestination::Kind::kPostgres;
  setup.open_sink = [](const EntityTarget&) { return std::make_unique<NullSink>(); };
  // A dry run, which writes nothing: every folder is listed once, however
  // many data sets lie beside each other.
  afx::fs::ListingMemo memo;
  std::vector<CatalogEntity> listed;
  std::vector<std::string> entities;
  try {
    listed = ListCatalog(setup.request);
    // The inventory that runs this has named the rows of the users already.
    entities = EntitiesToExport(setup.request, listed, PassedOverReport::kQuiet);
  } catch (const HostError& e) {
    problem(e.what());
    return 1;
  }
  int found = kind == SourceKind::kFolder ? 0 : CheckNames(entities, problem);
  for (const std::string& entity : entities) found += CheckEntity(setup, entity, listed, problem);
  return found;
}

}  // namespace tras_host
