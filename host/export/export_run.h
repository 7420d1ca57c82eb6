// RunExport: `tras export` as a library call. One entity, every entity of an
// installation, or those not transferred yet, each into a SQLite file or a
// PostgreSQL schema of its own, typed and atomic (export_sink.h); beside its
// own tables each export holds the catalogue tables (export_catalog.h).
//
// What happens reaches the caller as values: a listener hears of every
// entity as its export ends (its tables, rows and failures), for a summary
// shown as the host likes; warnings go to the diagnostics sink in force
// (host/base/diagnostics.h). Nothing is printed by the library itself.
#pragma once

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
  std::string install;  // the installation folder, as the library takes it
  Which which = Which::kOne;
  std::string entity;   // kOne: the entity's folder (lumo, brix) or data set (fenn)
  // Where to: a SQLite file ("out.sqlite", "sqlite:PATH"; with kAll and
  // kPending the folder of one file per entity) or a PostgreSQL connection
  // (ParseDestination, export_destination.h).
  std::string destination;
  // PostgreSQL: the schema of the one entity (default: its export name).
  std::optional<std::string> schema;
  bool replace = false;       // an existing file or schema of that name is replaced
  bool keep_going = false;    // a failed table is recorded and the others go on
  bool with_deleted = false;  // records marked deleted too, with a _deleted column
  // PostgreSQL: the connections that load the rows side by side (0: the
  // sink's default, PostgresSink::kDefaultConnections; fewer where the
  // server has fewer free).
  int connections = 0;
};

enum class EntityOutcome {
  kExported,  // written and committed (its tables may still have failed: see tables)
  kFailed,    // nothing of it was written
};

// What became of one entity.
struct EntityExport {
  std::string entity;  // as the catalogue names it (its folder, or a data set)
  std::string name;    // its export name: the file or schema it went to
  std::string where;   // the destination as messages name it
  EntityOutcome outcome = EntityOutcome::kExported;
  std::vector<TableResult> tables;  // every table, the catalogue tables last
  std::string reason;               // kFailed: why

  // Exported, with every table whole.
  bool Whole() const;
};

struct ExportSummary {
  std::vector<EntityExport> entities;  // in the order they were exported
  // Every entity exported whole (none left out).
  bool Whole() const;
};

class ExportListener {
 public:
  virtual ~ExportListener() = default;
  // An entity's export has ended. Called before RunExport throws for it
  // when a table failed without keep_going (its tables then tell which),
  // not for an entity that fails before any table is written.
  virtual void OnEntityDone(const EntityExport& entity) = 0;
};

// Runs the export. Throws HostError: a usage error for a request that
// cannot be run as given (before anything is written), a data error for
// the first failure that ends the run (with keep_going false, a failed
// table or an entity without its folder; with it, only what ends every
// export: the destination unreachable, the disk full). The facts of the
// error name the entity and table. listener may be null.
ExportSummary RunExport(const ExportRequest& request, ExportListener* listener);

}  // namespace tras_host
