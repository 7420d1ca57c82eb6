#include "host/export/export_entity.h"

#include <future>

#include <memory>

#include "bookkeeping/ksiegowosc_param.h"
#include "host/base/data_set_choice.h"
#include "host/base/diagnostics.h"
#include "host/base/host_error.h"
#include "host/base/period_load.h"
#include "host/export/export_names.h"
#include "host/export/export_plan.h"
#include "host/export/export_record.h"
#include "host/export/postgres_sink.h"
#include "host/export/sqlite_sink.h"
#include "platform/afx/file_system.h"
#include "sales/fenn_param.h"

namespace tras_host {
namespace {

// Makes the entity current on a parameters object of its own; for source 3
// returns its catalogue row.
std::unique_ptr<CTrasParam> OpenEntity(const ExportRequest& r, const std::string& entity, CatalogEntity* fenn_row) {
  if (r.source == SourceKind::kFenn && r.which != ExportRequest::Which::kOne) {
    // A data set of the list (which named the rows passed over already),
    // opened as its choice would leave it, without choosing it again.
    DataSetFacts facts;
    std::unique_ptr<CTrasParam> param = OpenListedDataSet(r.install, entity, &facts);
    fenn_row->row.folder = facts.folder;
    fenn_row->row.name = facts.company;
    fenn_row->status_known = false;
    return param;
  }
  std::unique_ptr<CTrasParam> param = OpenSource(r.source, r.install);
  if (r.source == SourceKind::kFenn) {
    DataSetChoice choice = ChooseDataSet(static_cast<CFennParam&>(*param), r.install, entity);
    fenn_row->row.folder = choice.folder;
    fenn_row->row.name = choice.company;
    fenn_row->status_known = false;
  } else {
    SelectEntity(static_cast<CKsiegowoscParam&>(*param), r.source, r.install, entity);
  }
  return param;
}

// The walk over one entity's tables, with what it needs at hand.
class EntityWalk {
 public:
  EntityWalk(const ExportSetup& setup, const std::string& entity, const RowsProgress& progress)
      : setup_(setup), r_(setup.request), target_(TargetOf(setup, entity)) {
    result_.entity = entity;
    result_.name = target_.name;
    result_.where = target_.where;
    run_.with_deleted = r_.with_deleted;
    run_.salvaged = &salvaged_;
    run_.progress = progress;
  }

  EntityExport Run(const std::vector<CatalogEntity>& listed);

 private:
  bool Open();
  void PlanFolder();
  bool OwnFolderMissing();
  bool FolderUnlisted();
  std::string Subject() const;
  bool Resumed();
  std::unique_ptr<ExportSink> OpenSink() const;
  EntityExport Fail(const TableResult& failed);
  bool WriteOwnTables(ExportSink& sink, const std::vector<CatalogEntity>& listed);
  TableResult WritePeriods(ExportSink& sink);

  const ExportSetup& setup_;
  const ExportRequest& r_;
  EntityTarget target_;
  EntityExport result_;
  TableRun run_;
  CatalogEntity fenn_row_;
  std::unique_ptr<CTrasParam> param_;
  std::vector<PlannedTable> plan_;
  TableFolderWalk walk_;  // a folder of tables: its folders
  std::vector<SalvagedRow> salvaged_;
  ExportRecord record_;
};

std::unique_ptr<ExportSink> EntityWalk::OpenSink() const {
  if (setup_.open_sink) return setup_.open_sink(target_);
  if (setup_.postgres()) {
    // Resuming replaces an export of this entity that is not whole or no
    // longer the data's (the checks before the run allow only such).
    return std::make_unique<PostgresSink>(setup_.dest, target_.schema, r_.replace || r_.resume, r_.connections);
  }
  return std::make_unique<SqliteSink>(target_.file, r_.replace || r_.resume);
}

std::string EntityWalk::Subject() const {
  return (r_.source == SourceKind::kFolder ? "folder " : "entity ") + result_.entity;
}

// A folder of tables: its tables, and warnings of what the walk left out.
void EntityWalk::PlanFolder() {
  FolderPlan plan = PlanFolderTables(r_.install, r_.recursive, setup_.postgres());
  plan_ = std::move(plan.tables);
  walk_ = std::move(plan.walk);
  for (const std::string& text : WalkWarnings(r_.install, walk_, r_.recursive)) CurrentDiagnostics().Message(text);
}

// Opens the entity and plans its tables; false (the result failed) when the
// entity cannot be made current.
bool EntityWalk::Open() {
  if (r_.source == SourceKind::kFolder) {
    PlanFolder();
  } else {
    try {
      param_ = OpenEntity(r_, result_.entity, &fenn_row_);
    } catch (const HostError& e) {
      if (e.exit_code() != kExitDataError) throw;
      result_.outcome = EntityOutcome::kFailed;
      result_.reason = e.what();
      return false;
    }
    plan_ = PlanEntityTables(*param_, r_.install, setup_.postgres());
  }
  record_.program = std::string("tras ") + TRAS_VERSION;
  record_.source = SourceKindName(r_.source);
  record_.install = r_.install;
  record_.install_path = InstallPath(r_.install);
  record_.entity = result_.entity;
  record_.name = target_.name;
  record_.options = ExportOptionsText(
      r_.with_deleted, r_.source == SourceKind::kFolder ? std::optional<bool>(r_.recursive) : std::nullopt);
  return true;
}

// A folder of tables that is none, holds no table, or has folders that
// cannot be listed: the first two fail it, with nothing written; the
// folders unlisted are failed tables of its tras_tables with keep_going,
// else they fail it too. True when it fails.
bool EntityWalk::FolderUnlisted() {
  std::string why;
  if (walk_.folders.empty()) {
    why = walk_.problems.empty() ? "there is no folder " + r_.install : walk_.problems.front().text;
  } else if (plan_.empty() && walk_.problems.empty()) {
    why = NoTablesText(r_.install, r_.recursive);
  } else if (!walk_.problems.empty() && !r_.keep_going) {
    why = walk_.problems.front().text +
          ", so its tables would be left out (--keep-going exports the others and records it)";
  }
  if (!why.empty()) {
    result_.outcome = EntityOutcome::kFailed;
    result_.reason = why + "; nothing was exported to " + result_.where;
    return true;
  }
  for (const FolderProblem& problem : walk_.problems) {
    CurrentDiagnostics().Message(problem.text + "; the other tables are exported, and tras_tables records it");
    TableResult unlisted;
    unlisted.source_file = problem.relative;
    unlisted.error = problem.text;
    result_.tables.push_back(unlisted);
  }
  return false;
}

// An entity listed without its folder (deleted, or not copied) has none of
// its own tables: no export of it is whole. With keep_going the rest is
// exported and tras_tables records the folder as failed; true when the
// entity fails instead.
bool EntityWalk::OwnFolderMissing() {
  if (r_.source == SourceKind::kFolder) return FolderUnlisted();
  const std::string own_folder = param_->GetPodmiotPath().str();
  auto folder = afx::fs::Resolve(own_folder);
  if (folder && folder->is_directory) return false;
  std::string why = "entity " + result_.entity + " has no folder " + own_folder + ", so it has no tables of its own";
  if (!r_.keep_going) {
    result_.outcome = EntityOutcome::kFailed;
    result_.reason = why + "; nothing was exported to " + result_.where;
    return true;
  }
  CurrentDiagnostics().Message(why + "; the other tables are exported, and tras_tables records it");
  TableResult missing;
  missing.source_file = own_folder;
  missing.error = why;
  result_.tables.push_back(missing);
  return false;
}

// Resuming: whether the destination holds this export whole already.
bool EntityWalk::Resumed() {
  if (!r_.resume) return false;
  std::optional<ExportRecord> found;
  const std::string& place = setup_.postgres() ? target_.schema : target_.file;
  if (setup_.looked) {
    auto at = setup_.found.find(place);
    if (at != setup_.found.end()) found = at->second;
  } else if (setup_.postgres()) {
    auto row = PostgresSink::ReadExportRow(setup_.dest, target_.schema);
    if (row) found = RecordFromColumns(*row);
  } else {
    found = ReadSqliteRecord(target_.file);
  }
  if (!found) return false;
  record_.source_files = SourceFilesText(plan_);
  if (!SameExport(*found, record_)) return false;
  result_.outcome = EntityOutcome::kSkipped;
  result_.reason = "its export of " + found->ended + " is whole and its source files are unchanged";
  return true;
}

EntityExport EntityWalk::Fail(const TableResult& failed) {
  result_.outcome = EntityOutcome::kFailed;
  result_.reason = "table " + failed.target_table + " (" +
                   (failed.source_file.empty() ? failed.target_table : failed.source_file) + ") failed: " +
                   failed.error + "; nothing of " + Subject() + " was written to " + result_.where +
                   " (--keep-going exports the other tables and records the failure)";
  return result_;
}

TableResult EntityWalk::WritePeriods(ExportSink& sink) {
  CArray<_tagROKINFO, _tagROKINFO> periods;
  std::string why;
  if (r_.source != SourceKind::kFenn) {
    why = LoadPeriods(static_cast<CKsiegowoscParam&>(*param_), r_.source, r_.install, result_.entity, std::nullopt,
                      &periods);
  }
  // The periods loaded before a failure stay, as the rows before damage do.
  TableResult t = WritePeriodsTable(sink, periods);
  if (!why.empty()) {
    t.ok = false;
    t.error = why;
  }
  return t;
}

// The catalogue tables after the entity's own; false when one failed
// without keep_going.
bool EntityWalk::WriteOwnTables(ExportSink& sink, const std::vector<CatalogEntity>& listed) {
  std::vector<TableResult> own;
  // A folder of tables has no entities and no periods.
  if (r_.source != SourceKind::kFolder) {
    own.push_back(
        WriteEntitiesTable(sink, fenn_row_.row.folder.empty() ? listed : std::vector<CatalogEntity>{fenn_row_}));
    own.push_back(WritePeriods(sink));
  }
  own.push_back(WriteSalvagedTable(sink, salvaged_));
  for (const TableResult& t : own) {
    if (!t.ok && !r_.keep_going) {
      Fail(t);
      return false;
    }
  }
  result_.tables.insert(result_.tables.end(), own.begin(), own.end());
  TableResult tables = WriteTablesTable(sink, result_.tables);
  record_.whole = true;
  for (const TableResult& t : result_.tables) record_.whole = record_.whole && t.ok;
  record_.whole = record_.whole && tables.ok;
  record_.ended = UtcNow();
  TableResult record = WriteExportTable(sink, record_);
  if ((!tables.ok || !record.ok) && !r_.keep_going) {
    Fail(tables.ok ? record : tables);
    return false;
  }
  result_.tables.push_back(tables);
  result_.tables.push_back(record);
  return true;
}

EntityExport EntityWalk::Run(const std::vector<CatalogEntity>& listed) {
  record_.started = UtcNow();
  if (setup_.several && !setup_.postgres() && !UsableFileName(result_.name)) {
    result_.outcome = EntityOutcome::kFailed;
    result_.reason = "entity " + result_.entity +
                     " cannot be exported into a file of its own: its folder name is no usable file name";
    return result_;
  }
  if (!Open() || OwnFolderMissing() || Resumed()) return result_;
  // The source files are hashed while their tables are exported: reading
  // them twice in a row would double the wait for a large one.
  std::future<std::string> files;
  if (record_.source_files.empty()) {
    files = std::async(std::launch::async, [plan = plan_] { return SourceFilesText(plan); });
  }
  std::unique_ptr<ExportSink> sink = OpenSink();
  for (const PlannedTable& t : plan_) {
    result_.tables.push_back(ExportTable(t, *sink, run_));
    if (!result_.tables.back().ok && !r_.keep_going) return Fail(result_.tables.back());
  }
  if (files.valid()) record_.source_files = files.get();
  if (!WriteOwnTables(*sink, listed)) return result_;
  sink->Commit();
  return result_;
}

}  // namespace

EntityTarget TargetOf(const ExportSetup& setup, const std::string& entity) {
  EntityTarget t;
  t.name = setup.request.source == SourceKind::kFolder ? FolderExportName(entity) : EntityExportName(entity);
  if (setup.postgres()) {
    const std::optional<std::string>& schema = setup.request.schema;
    t.schema = PostgresName(schema ? ApplyNameTemplate(*schema, t.name) : t.name);
    t.where = "schema " + t.schema + " of " + DescribeDestination(setup.dest);
    return t;
  }
  const std::string& path = setup.dest.path;
  if (IsNameTemplate(path) || !setup.several) {
    t.file = ApplyNameTemplate(path, t.name);
  } else {
    t.file = path + "/" + t.name + ".sqlite";
  }
  t.where = t.file;
  return t;
}

EntityExport ExportEntity(const ExportSetup& setup, const std::string& entity,
                          const std::vector<CatalogEntity>& listed, const RowsProgress& progress) {
  return EntityWalk(setup, entity, progress).Run(listed);
}

}  // namespace tras_host
