#include "host/export/export_entity.h"

#include <memory>

#include "bookkeeping/ksiegowosc_param.h"
#include "host/base/data_set_choice.h"
#include "host/base/diagnostics.h"
#include "host/base/host_error.h"
#include "host/export/export_names.h"
#include "host/export/export_plan.h"
#include "host/export/postgres_sink.h"
#include "host/export/sqlite_sink.h"
#include "platform/afx/file_system.h"
#include "sales/fenn_param.h"

namespace tras_host {
namespace {

std::unique_ptr<ExportSink> OpenSink(const ExportSetup& setup, const std::string& name) {
  const ExportRequest& r = setup.request;
  if (setup.dest.kind == ExportDestination::Kind::kPostgres) {
    return std::make_unique<PostgresSink>(setup.dest, r.schema.value_or(name), r.replace, r.connections);
  }
  if (!setup.several) return std::make_unique<SqliteSink>(setup.dest.path, r.replace);
  return std::make_unique<SqliteSink>(setup.dest.path + "/" + name + ".sqlite", r.replace);
}

// Makes the entity current on a parameters object of its own; for source 3
// returns its catalogue row.
std::unique_ptr<CTrasParam> OpenEntity(const ExportRequest& r, const std::string& entity, CatalogEntity* fenn_row) {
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
  EntityWalk(const ExportSetup& setup, const std::string& entity, ExportListener* listener)
      : setup_(setup), r_(setup.request), listener_(listener) {
    result_.entity = entity;
    result_.name = EntityExportName(entity);
    result_.where = EntityWhere(setup, result_.name);
  }

  EntityExport Run(const std::vector<CatalogEntity>& listed);

 private:
  bool HasOwnFolder(CTrasParam& param);
  [[noreturn]] void Stop(const TableResult& failed);
  void WriteOwnTables(CTrasParam& param, ExportSink& sink, const std::vector<CatalogEntity>& listed,
                      const CatalogEntity& fenn_row);

  const ExportSetup& setup_;
  const ExportRequest& r_;
  ExportListener* listener_;
  EntityExport result_;
};

// An entity listed without its folder (deleted, or not copied) has none of
// its own tables: no export of it would be whole.
bool EntityWalk::HasOwnFolder(CTrasParam& param) {
  const std::string own_folder = param.GetPodmiotPath().str();
  auto folder = afx::fs::Resolve(own_folder);
  if (folder && folder->is_directory) return true;
  std::string why = "entity " + result_.entity + " has no folder " + own_folder + ", so it has no tables of its own";
  if (!r_.keep_going) {
    ThrowDataError(why + "; nothing was exported to " + result_.where, {result_.entity, "", "", result_.where});
  }
  CurrentDiagnostics().Message(why + "; it is left out");
  result_.outcome = EntityOutcome::kFailed;
  result_.reason = why;
  return false;
}

void EntityWalk::Stop(const TableResult& failed) {
  if (listener_ != nullptr) listener_->OnEntityDone(result_);
  const std::string& entity = result_.entity;
  ThrowDataError("table " + failed.target_table + " (" +
                     (failed.source_file.empty() ? failed.target_table : failed.source_file) +
                     ") failed: " + failed.error + "; nothing of entity " + entity + " was written to " +
                     result_.where + " (--keep-going exports the other tables and records the failure)",
                 {entity, failed.target_table, failed.source_file, result_.where});
}

// The catalogue tables after the entity's own: tras_entities, tras_periods
// and tras_tables.
void EntityWalk::WriteOwnTables(CTrasParam& param, ExportSink& sink, const std::vector<CatalogEntity>& listed,
                                const CatalogEntity& fenn_row) {
  std::vector<TableResult> own;
  own.push_back(WriteEntitiesTable(sink, fenn_row.row.folder.empty() ? listed : std::vector<CatalogEntity>{fenn_row}));
  CArray<_tagROKINFO, _tagROKINFO> periods;
  if (r_.source != SourceKind::kFenn) {
    auto& book = static_cast<CKsiegowoscParam&>(param);
    book.m_nFiltrRoku = 0;
    if (book.LadujOkresy(periods) != 0) {
      const char* table = r_.source == SourceKind::kLumo ? "MIESIACE" : "LATA";
      TableResult failed;
      failed.target_table = kPeriodsTable;
      failed.error = "loading the periods failed: " + ProbeTable(book.GetPodmiotPath().str(), table);
      if (!r_.keep_going) Stop(failed);
      own.push_back(failed);
      periods.RemoveAll();
    }
  }
  if (own.size() == 1) own.push_back(WritePeriodsTable(sink, periods));
  own.push_back(WriteTablesTable(sink, result_.tables));
  for (const TableResult& t : own) {
    if (!t.ok && !r_.keep_going) Stop(t);
  }
  result_.tables.insert(result_.tables.end(), own.begin(), own.end());
}

EntityExport EntityWalk::Run(const std::vector<CatalogEntity>& listed) {
  if (setup_.several && setup_.dest.kind == ExportDestination::Kind::kSqlite && !UsableFileName(result_.name)) {
    ThrowDataError("entity " + result_.entity +
                       " cannot be exported into a file of its own: its folder name is no usable file name",
                   {result_.entity, "", "", result_.where});
  }
  CatalogEntity fenn_row;
  std::unique_ptr<CTrasParam> param = OpenEntity(r_, result_.entity, &fenn_row);
  if (!HasOwnFolder(*param)) return result_;
  std::unique_ptr<ExportSink> sink = OpenSink(setup_, result_.name);
  for (const PlannedTable& t : PlanEntityTables(*param, r_.install)) {
    result_.tables.push_back(ExportTable(t, *sink, r_.with_deleted));
    if (!result_.tables.back().ok && !r_.keep_going) Stop(result_.tables.back());
  }
  WriteOwnTables(*param, *sink, listed, fenn_row);
  sink->Commit();
  if (listener_ != nullptr) listener_->OnEntityDone(result_);
  return result_;
}

}  // namespace

std::string EntityWhere(const ExportSetup& setup, const std::string& name) {
  if (setup.dest.kind == ExportDestination::Kind::kPostgres) {
    return "schema " + setup.request.schema.value_or(name) + " of " + DescribeDestination(setup.dest);
  }
  return setup.several ? setup.dest.path + "/" + name + ".sqlite" : setup.dest.path;
}

EntityExport ExportEntity(const ExportSetup& setup, const std::string& entity,
                          const std::vector<CatalogEntity>& listed, ExportListener* listener) {
  return EntityWalk(setup, entity, listener).Run(listed);
}

}  // namespace tras_host
