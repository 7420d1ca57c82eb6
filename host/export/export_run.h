// RunExport: `tras export` as a library call. One entity, every entity of an
// installation, or those not transferred yet, each into a SQLite file or a
// PostgreSQL schema of its own, typed and atomic (export_sink.h); beside its
// own tables each export holds the catalogue tables (export_catalog.h),
// also when something failed. A folder of tables (SourceKind::kFolder) is
// exported the same way, as one export of every table of it (and of the
// folders below it, when recursive) with no entity catalogue: its
// destination holds tras_tables, tras_salvaged and tras_export beside them.
//
// What happens reaches the caller as values: a listener hears of every
// entity as its export ends (its tables, rows and failures; kept whole, one
// entity at a time, also with several jobs) and of the progress; warnings go
// to the diagnostics sink in force (host/base/diagnostics.h). Nothing is
// printed by the library itself.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/base/source_session.h"
#include "host/export/export_table.h"

namespace tras_host {

struct ExportRequest {
  enum class Which {
    kOne,      // the entity named by `entity`
    kAll,      // every entity of the catalogue (every data set of source 3)
    kPending,  // the entities not transferred yet (lumo, brix)
  };
  SourceKind source = SourceKind::kLumo;
  std::string install;  // the installation folder (or the folder of tables), as the library takes it
  Which which = Which::kOne;
  // kOne: the entity's folder (lumo, brix) or data set (fenn); for a folder
  // of tables (which takes kOne alone) unused: its export is the folder's.
  std::string entity;
  bool recursive = false;  // a folder of tables: the tables of every folder below it too
  // Where to: a SQLite file ("out.sqlite", "sqlite:PATH") or a PostgreSQL
  // connection (ParseDestination, export_destination.h). With kAll and
  // kPending a SQLite DEST is the folder of one file per entity,
  // DEST/<name>.sqlite, unless it holds "{entity}": then it is each file's
  // path with the entity's export name in its place
  // ("out/kowalski_{entity}.sqlite").
  std::string destination;
  // PostgreSQL: the schema (default: the entity's export name; a folder of
  // tables': its folder's name in lower case); "{entity}" in it stands for
  // the export name, which several entities need ("kowalski_{entity}").
  std::optional<std::string> schema;
  bool replace = false;       // an existing file or schema of that name is replaced
  bool keep_going = false;    // a failed table is recorded and the others go on
  bool with_deleted = false;  // records marked deleted too, with a _deleted column
  // An entity whose destination holds a whole export of the same
  // installation, entity, options and unchanged source files is skipped; a
  // destination that holds an older or incomplete export of it is
  // replaced.
  bool resume = false;
  // Entities exported at the same time, each in a process of its own (the
  // engine serves one export at a time); 1 exports in the caller's process.
  int jobs = 1;
  // PostgreSQL: the connections that load the rows side by side (0: the
  // sink's default, PostgresSink::kDefaultConnections; fewer where the
  // server has fewer free).
  int connections = 0;
};

enum class EntityOutcome {
  kExported,  // written and committed (its tables may still have failed: see tables)
  kSkipped,   // resume: its destination holds it already
  kFailed,    // nothing of it was written
};

// What became of one entity.
struct EntityExport {
  std::string entity;  // as the catalogue names it (its folder, or a data set; a folder of tables as given)
  std::string name;    // its export name
  std::string where;   // the destination as messages name it
  EntityOutcome outcome = EntityOutcome::kExported;
  std::vector<TableResult> tables;  // every table, the catalogue tables last
  std::string reason;               // kFailed, kSkipped: why

  // Exported with every table whole, or skipped as whole already.
  bool Whole() const;
};

struct ExportSummary {
  std::vector<EntityExport> entities;  // in the order they ended
  std::size_t exported = 0, skipped = 0, failed = 0;
  // Every entity exported whole or skipped (none failed or left out).
  bool Whole() const;
};

// Where the run is, for a progress display.
struct ExportProgress {
  std::size_t done = 0;   // entities ended
  std::size_t total = 0;  // entities of the run
  // The tables being written now, as "entity: table".
  std::vector<std::string> current;
  std::uint64_t rows = 0;  // rows read so far in the run
  double seconds = 0;      // since the run started
};

class ExportListener {
 public:
  virtual ~ExportListener() = default;
  // An entity's export has ended (exported, skipped or failed), before the
  // next one is told: with several jobs, one at a time on the caller's
  // thread. For a single entity that fails, before RunExport throws.
  virtual void OnEntityDone(const EntityExport& entity) = 0;
  // A few times a second while tables are written, when wanted.
  virtual bool WantsProgress() const { return false; }
  virtual void OnProgress(const ExportProgress& progress) {}
};

// Runs the export. Throws HostError: a usage error for a request that
// cannot be run as given (before anything is written); a data error when
// the one entity named fails (after the listener heard of it), or for what
// ends the run (the destination unreachable, the disk full). With several
// entities, one that fails is recorded (ExportSummary) and the others go on.
// The facts of the error name the entity and table. listener may be null.
//
// With jobs above 1 the entities are exported by child processes (fork) of
// the caller: other threads of the caller are not in them, and the engine
// settings and drive map in force are.
ExportSummary RunExport(const ExportRequest& request, ExportListener* listener);

}  // namespace tras_host
