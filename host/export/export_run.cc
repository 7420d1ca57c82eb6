#include "host/export/export_run.h"

#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <map>

#include "bookkeeping/ksiegowosc_param.h"
#include "host/base/data_set_choice.h"
#include "host/base/diagnostics.h"
#include "host/base/entity_rows.h"
#include "host/base/host_error.h"
#include "host/export/entity_list.h"
#include "host/export/export_entity.h"
#include "host/export/export_jobs.h"
#include "host/export/export_names.h"
#include "host/export/export_record.h"
#include "host/export/postgres_sink.h"
#include "platform/afx/file_system.h"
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
  if (request.jobs < 1) ThrowUsage("--jobs takes the number of entities to export at a time: 1 or more");
  if (request.source == SourceKind::kFolder) {
    if (s.several) {
      ThrowUsage("--all and --pending are for installations: a folder of tables is exported whole, into one file or "
                 "schema: tras export dbf FOLDER DEST");
    }
    // The folder's one export goes by the folder's name.
    s.request.entity = request.install;
  } else if (request.recursive) {
    ThrowUsage("--recursive is for a folder of tables (tras export dbf FOLDER DEST): an installation's folders are "
               "those its source program keeps");
  }
  s.dest = ParseDestination(request.destination);
  const std::optional<std::string>& schema = request.schema;
  if (schema && !s.postgres()) ThrowUsage("--schema is for PostgreSQL: a SQLite file has no schemas");
  if (schema && schema->empty()) ThrowUsage("--schema needs a name, e.g. --schema firm0001");
  if (schema && s.several && !IsNameTemplate(*schema)) {
    ThrowUsage("with --all or --pending each entity gets a schema of its own: give --schema a template with "
               "{entity} in it, e.g. --schema 'kowalski_{entity}'");
  }
  return s;
}

// Each entity's destination. Two entities of one destination would land
// in one file or schema, the second replacing the first: refused before
// anything is written.
std::map<std::string, std::string> Destinations(const ExportSetup& s, const std::vector<std::string>& entities) {
  std::map<std::string, std::string> taken;
  for (const std::string& entity : entities) {
    EntityTarget t = TargetOf(s, entity);
    if (s.request.source == SourceKind::kFolder) {
      if (s.postgres() && t.name.empty() && !s.request.schema) {
        ThrowUsage("the folder " + entity + " has no name to name its schema by: give --schema NAME");
      }
    } else if (t.name.empty()) {
      ThrowDataError("entity " + entity + " has no folder name to name its export by", {entity, "", "", ""});
    }
    auto [at, fresh] = taken.emplace(s.postgres() ? t.schema : t.file, entity);
    if (!fresh) {
      ThrowDataError("entities " + at->second + " and " + entity + " would both be exported as " + at->first +
                         "; export them one at a time, each with a DEST (and --schema) of its own",
                     {entity, "", "", t.where});
    }
  }
  return taken;
}

// Whether what stands at an entity's destination may be replaced by a
// resumed run: an export of the same installation and entity (kept in
// s->found for the entity's own look).
bool IsOwnExport(ExportSetup* s, const std::string& place, const std::string& entity) {
  std::optional<ExportRecord> found;
  if (s->postgres()) {
    auto at = s->found.find(place);  // read for every schema at once
    if (at != s->found.end()) found = at->second;
  } else {
    found = ReadSqliteRecord(place);
    if (found) s->found[place] = *found;
  }
  return found && found->entity == entity && found->install_path == InstallPath(s->request.install);
}

// Resuming into PostgreSQL: the runs recorded in every entity's schema,
// read over one connection.
void ReadPostgresRecords(ExportSetup* s, const std::map<std::string, std::string>& places) {
  std::vector<std::string> schemas;
  for (const auto& [place, entity] : places) schemas.push_back(place);
  for (const auto& [schema, row] : PostgresSink::ReadExportRows(s->dest, schemas)) {
    s->found[schema] = RecordFromColumns(row);
  }
}

// Without replace, a destination that exists already refuses the whole run
// before any entity is written; resuming, one that holds an export of the
// same entity and installation does not. An entity's SQLite file that is no
// regular file (a link, a device) refuses the run with replace too, before
// anything looks inside it.
void RefuseExistingDestinations(ExportSetup* setup, const std::map<std::string, std::string>& places) {
  const ExportSetup& s = *setup;
  if (!s.postgres()) {
    for (const auto& [place, entity] : places) CheckFileDestination(place);
  }
  if (s.request.resume) {
    setup->looked = true;
    if (s.postgres()) ReadPostgresRecords(setup, places);
  }
  if (s.request.replace && !s.request.resume) return;
  if (!s.postgres() && !s.several && !s.request.resume) return;  // the file's own sink refuses it
  for (const auto& [place, entity] : places) {
    if (s.request.resume && IsOwnExport(setup, place, entity)) continue;
    if (s.request.replace) continue;
    bool exists = false;
    if (s.postgres()) {
      exists = !PostgresSink::FirstExistingSchema(s.dest, {place}).empty();
    } else {
      struct stat info {};
      exists = ::lstat(place.c_str(), &info) == 0;
    }
    if (!exists) continue;
    std::string what = s.postgres() ? "schema " + place + " exists in " + DescribeDestination(s.dest) : place + " exists";
    if (s.request.resume) what += " and holds no export of entity " + entity + " of " + s.request.install;
    ThrowUsage(what + ": give --replace to replace it" + (s.postgres() && !s.several ? ", or another name with --schema" : "") +
               "; nothing was exported");
  }
}

void MakeFolder(const std::string& path, const char* what) {
  if (::mkdir(path.c_str(), 0777) != 0 && errno != EEXIST) {
    ThrowDataError("cannot make the folder " + path + " for " + what + ": " + std::strerror(errno));
  }
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
    ThrowUsage(path + " is no folder: with --all or --pending DEST is the folder for one file per entity");
  }
}

// With several entities into SQLite, DEST is the folder of the entities'
// files (or a template of their paths): made when it is not there.
void MakeEntityFolders(const ExportSetup& s, const std::map<std::string, std::string>& places) {
  if (!s.several || s.postgres()) return;
  if (!IsNameTemplate(s.dest.path)) {
    MakeFolder(s.dest.path, "the entities' files");
    return;
  }
  for (const auto& [file, entity] : places) {
    std::size_t slash = file.rfind('/');
    if (slash != std::string::npos && slash > 0) MakeFolder(file.substr(0, slash), "the entities' files");
  }
}

// The messages of the export go on to the sink in force; its progress is
// the run's own (ExportListener), so no table draws a line of its own.
class WithoutTableProgress : public Diagnostics {
 public:
  explicit WithoutTableProgress(Diagnostics& next) : next_(next) {}
  void Message(std::string_view text) override { next_.Message(text); }

 private:
  Diagnostics& next_;
};

// The run over the entities, with the summary and the progress it keeps.
class Runner {
 public:
  Runner(const ExportSetup& setup, ExportListener* listener)
      : setup_(setup), listener_(listener), started_(std::chrono::steady_clock::now()) {}

  ExportSummary Run(const std::vector<std::string>& entities, const std::vector<CatalogEntity>& listed);

 private:
  void Done(const EntityExport& e);
  void Rows(std::size_t entity, const std::string& table, std::uint64_t rows);
  void Show(bool force);

  const ExportSetup& setup_;
  ExportListener* listener_;
  std::chrono::steady_clock::time_point started_;
  std::chrono::steady_clock::time_point shown_;
  const std::vector<std::string>* entities_ = nullptr;
  ExportSummary summary_;
  std::map<std::size_t, std::pair<std::string, std::uint64_t>> current_;  // entity: table, rows of it
  std::uint64_t rows_done_ = 0;  // rows of tables no longer current
};

void Runner::Done(const EntityExport& e) {
  summary_.entities.push_back(e);
  switch (e.outcome) {
    case EntityOutcome::kExported: ++summary_.exported; break;
    case EntityOutcome::kSkipped: ++summary_.skipped; break;
    case EntityOutcome::kFailed: ++summary_.failed; break;
  }
  if (listener_ != nullptr) listener_->OnEntityDone(e);
  if (e.outcome == EntityOutcome::kFailed) {
    if (!setup_.several) ThrowDataError(e.reason, {e.entity, "", "", e.where});
    CurrentDiagnostics().Message(e.reason);
  }
  Show(true);
}

void Runner::Rows(std::size_t entity, const std::string& table, std::uint64_t rows) {
  auto& [current_table, current_rows] = current_[entity];
  if (current_table != table) {
    rows_done_ += current_rows;
    current_rows = 0;
  }
  current_table = table;
  current_rows = rows;
  Show(false);
}

void Runner::Show(bool force) {
  if (listener_ == nullptr || !listener_->WantsProgress()) return;
  auto now = std::chrono::steady_clock::now();
  if (!force && now - shown_ < std::chrono::milliseconds(200)) return;
  shown_ = now;
  ExportProgress p;
  p.done = summary_.entities.size();
  p.total = entities_->size();
  p.rows = rows_done_;
  for (const auto& [entity, table] : current_) {
    p.current.push_back((*entities_)[entity] + ": " + table.first);
    p.rows += table.second;
  }
  p.seconds = std::chrono::duration<double>(now - started_).count();
  listener_->OnProgress(p);
}

ExportSummary Runner::Run(const std::vector<std::string>& entities, const std::vector<CatalogEntity>& listed) {
  entities_ = &entities;
  const int jobs = setup_.several ? setup_.request.jobs : 1;
  if (jobs <= 1 || entities.size() <= 1) {
    for (std::size_t i = 0; i < entities.size(); ++i) {
      RowsProgress progress = [this, i](const std::string& table, std::uint64_t rows) { Rows(i, table, rows); };
      EntityExport e = ExportEntity(setup_, entities[i], listed, progress);
      Rows(i, "", 0);
      current_.erase(i);
      Done(e);
    }
    return summary_;
  }
  JobEvents events;
  events.message = [](const std::string& text) { CurrentDiagnostics().Message(text); };
  events.done = [this](const EntityExport& e) { Done(e); };
  events.progress = [this](std::size_t entity, const std::string& table, std::uint64_t rows) { Rows(entity, table, rows); };
  events.running = [this](std::size_t entity, bool started) {
    if (started) return;
    Rows(entity, "", 0);
    current_.erase(entity);
  };
  ExportInChildren(setup_, entities, listed, jobs, events);
  return summary_;
}

}  // namespace

bool EntityExport::Whole() const {
  if (outcome == EntityOutcome::kSkipped) return true;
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
  ExportSetup setup = Setup(request);
  // A link or a device as DEST is refused before anything is read.
  if (!setup.several && !setup.postgres() && !IsNameTemplate(setup.dest.path)) CheckFileDestination(setup.dest.path);
  WithoutTableProgress messages(CurrentDiagnostics());
  ScopedDiagnostics shown(&messages);
  std::vector<CatalogEntity> listed = ListCatalog(setup.request);
  std::vector<std::string> entities = EntitiesToExport(setup.request, listed);
  std::map<std::string, std::string> places = Destinations(setup, entities);
  RefuseExistingDestinations(&setup, places);
  MakeEntityFolders(setup, places);
  if (entities.empty()) CurrentDiagnostics().Message(request.install + " has no entities to export");
  return Runner(setup, listener).Run(entities, listed);
}

}  // namespace tras_host
