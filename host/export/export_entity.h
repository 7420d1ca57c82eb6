// The export of one entity, as RunExport (export_run.h) drives it for each
// entity of a run: the entity made current on a parameters object of its
// own, its destination opened, every table of its plan written, then the
// catalogue tables, and the whole committed at once; or, resuming, left as
// it is when its destination holds it whole already.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host/export/export_catalog.h"
#include "host/export/export_destination.h"
#include "host/export/export_record.h"
#include "host/export/export_run.h"

namespace tras_host {

// A request checked and its destination read, as every entity's export
// shares it.
struct EntityTarget;

struct ExportSetup {
  ExportRequest request;
  ExportDestination dest;
  bool several = false;  // kAll or kPending
  // Where the entities go instead of dest (a dry run); empty: dest.
  std::function<std::unique_ptr<ExportSink>(const EntityTarget&)> open_sink;
  // Resuming: the records found at the destinations before the run (by
  // schema or file), so that no entity asks again.
  std::map<std::string, ExportRecord> found;
  bool looked = false;  // found holds every destination that has one
  // A dry run (into sinks that keep nothing) when set: the results of the
  // tables that entities share (of the common and config folders), by
  // target and files, so that each is read once however many entities it
  // comes with; the source files are not hashed (only a written export
  // keeps their hashes).
  std::map<std::string, TableResult>* dry_run = nullptr;
  bool postgres() const { return dest.kind == ExportDestination::Kind::kPostgres; }
};

// Where one entity goes.
struct EntityTarget {
  std::string name;    // its export name
  std::string schema;  // PostgreSQL: the schema (at most 63 bytes)
  std::string file;    // SQLite: the file
  std::string where;   // as messages name it
};

EntityTarget TargetOf(const ExportSetup& setup, const std::string& entity);

// Told of the table being written and the rows read of it so far.
using RowsProgress = std::function<void(const std::string& table, std::uint64_t rows)>;

// Exports one entity; listed is the catalogue as tras_entities records it.
// What fails in the source (the entity, a table, its periods) is in the
// result: kFailed without keep_going, with nothing written. Throws
// HostError for what ends the run (the destination refuses or fails).
EntityExport ExportEntity(const ExportSetup& setup, const std::string& entity,
                          const std::vector<CatalogEntity>& listed, const RowsProgress& progress);

}  // namespace tras_host
