#include "host/export/export_run.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <map>

#include "bookkeeping/ksiegowosc_param.h"
#include "host/base/data_set_choice.h"
#include "host/base/diagnostics.h"
#include "host/base/entity_rows.h"
#include "host/base/host_error.h"
#include "host/export/export_entity.h"
#include "host/export/export_names.h"
#include "host/export/postgres_sink.h"
#include "sales/fenn_param.h"

namespace tras_host {
namespace {

// Checks what the request asks for and reads its destination; a usage error
// for what cannot be run as given.
ExportSetup Setup(const ExportRequest& request) {
  ExportSetup s;
  s.request = request;
  s.several = request.which != ExportRequest::Which::kOne;
  if (request.which == ExportRequest::Which::kPending && request.source == SourceKind::kFenn) {
    ThrowUsage("--pending is for lumo and brix: source fenn has no transfer marker; use --all");
  }
  s.dest = ParseDestination(request.destination);
  const std::optional<std::string>& schema = request.schema;
  if (schema && s.dest.kind != ExportDestination::Kind::kPostgres) {
    ThrowUsage("--schema is for PostgreSQL: a SQLite file has no schemas");
  }
  if (schema && s.several) ThrowUsage("--schema names the schema of one entity: with --all each entity gets its own");
  if (schema && schema->empty()) ThrowUsage("--schema needs a name, e.g. --schema firm0001");
  return s;
}

std::vector<CatalogEntity> ListCatalog(const ExportRequest& r) {
  std::vector<CatalogEntity> entities;
  if (r.source == SourceKind::kFenn) return entities;
  std::unique_ptr<CTrasParam> param = OpenSource(r.source, r.install);
  for (const EntityRow& row : ListEntityRows(static_cast<CKsiegowoscParam&>(*param), r.install)) {
    entities.push_back(CatalogEntity{row, true});
  }
  return entities;
}

// The entities that the run exports: the one named, or those of the
// catalogue (only the pending ones with kPending), or the data sets of an
// installation without one.
std::vector<std::string> EntitiesToExport(const ExportRequest& r, const std::vector<CatalogEntity>& listed) {
  std::vector<std::string> entities;
  if (r.which == ExportRequest::Which::kOne) {
    entities.push_back(r.entity);
  } else if (r.source == SourceKind::kFenn) {
    std::unique_ptr<CTrasParam> param = OpenSource(r.source, r.install);
    entities = ListDataSets(static_cast<CFennParam&>(*param), r.install);
  } else {
    for (const CatalogEntity& e : listed) {
      if (r.which != ExportRequest::Which::kPending || e.row.pending) entities.push_back(e.row.folder);
    }
  }
  return entities;
}

// Each entity by the name of its export. Two entities of one name would
// land in one file or schema, the second replacing the first: refused
// before anything is written.
std::map<std::string, std::string> ExportNames(const std::vector<std::string>& entities) {
  std::map<std::string, std::string> names;
  for (const std::string& entity : entities) {
    std::string name = EntityExportName(entity);
    if (name.empty()) ThrowDataError("entity " + entity + " has no folder name to name its export by", {entity, "", "", ""});
    auto [at, fresh] = names.emplace(name, entity);
    if (!fresh) {
      ThrowDataError("entities " + at->second + " and " + entity + " would both be exported as " + name +
                         "; export them one at a time, each with a DEST (and --schema) of its own",
                     {entity, "", "", ""});
    }
  }
  return names;
}

// Without replace, a destination that exists already refuses the whole run
// before any entity is written; an entity's SQLite file that is no regular
// file (a link, a device) refuses it with replace too.
void RefuseExistingDestinations(const ExportSetup& s, const std::map<std::string, std::string>& names) {
  if (s.several && s.dest.kind == ExportDestination::Kind::kSqlite) {
    for (const auto& [name, entity] : names) {
      std::string file = s.dest.path + "/" + name + ".sqlite";
      if (CheckFileDestination(file) == FileDestination::kFile && !s.request.replace) {
        ThrowUsage(file + " exists: give --replace to replace it; nothing was exported");
      }
    }
    return;
  }
  if (s.request.replace || names.empty()) return;
  std::vector<std::string> wanted;
  for (const auto& [name, entity] : names) wanted.push_back(s.request.schema.value_or(name));
  if (s.dest.kind == ExportDestination::Kind::kPostgres) {
    std::string taken = PostgresSink::FirstExistingSchema(s.dest, wanted);
    if (!taken.empty()) {
      ThrowUsage("schema " + taken + " exists in " + DescribeDestination(s.dest) +
                 ": give --replace to replace it" + (s.several ? "" : ", or another name with --schema") +
                 "; nothing was exported");
    }
  }
}

// With several entities into SQLite, DEST is the folder of the entities'
// files: made when it is not there.
void MakeEntityFolder(const ExportSetup& s) {
  if (!s.several || s.dest.kind != ExportDestination::Kind::kSqlite) return;
  const std::string& path = s.dest.path;
  if (::mkdir(path.c_str(), 0777) != 0 && errno != EEXIST) {
    ThrowDataError("cannot make the folder " + path + " for the entities' files: " + std::strerror(errno));
  }
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
    ThrowUsage(path + " is no folder: with --all or --pending DEST is the folder for one file per entity");
  }
}

}  // namespace

bool EntityExport::Whole() const {
  if (outcome != EntityOutcome::kExported) return false;
  for (const TableResult& t : tables) {
    if (!t.ok) return false;
  }
  return true;
}

bool ExportSummary::Whole() const {
  for (const EntityExport& e : entities) {
    if (!e.Whole()) return false;
  }
  return true;
}

ExportSummary RunExport(const ExportRequest& request, ExportListener* listener) {
  const ExportSetup setup = Setup(request);
  // A link or a device as DEST is refused before anything is read.
  if (!setup.several && setup.dest.kind == ExportDestination::Kind::kSqlite) CheckFileDestination(setup.dest.path);
  std::vector<CatalogEntity> listed = ListCatalog(request);
  std::vector<std::string> entities = EntitiesToExport(request, listed);
  RefuseExistingDestinations(setup, ExportNames(entities));
  MakeEntityFolder(setup);
  ExportSummary summary;
  for (const std::string& entity : entities) summary.entities.push_back(ExportEntity(setup, entity, listed, listener));
  if (entities.empty()) CurrentDiagnostics().Message(request.install + " has no entities to export");
  return summary;
}

}  // namespace tras_host
