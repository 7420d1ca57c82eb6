// The export of one entity, as RunExport (export_run.h) drives it for each
// entity of a run: the entity made current on a parameters object of its
// own, its destination opened, every table of its plan written, then the
// catalogue tables, and the whole committed at once.
#pragma once

#include <string>
#include <vector>

#include "host/export/export_catalog.h"
#include "host/export/export_destination.h"
#include "host/export/export_run.h"

namespace tras_host {

// A request checked and its destination read, as every entity's export
// shares it.
struct ExportSetup {
  ExportRequest request;
  ExportDestination dest;
  bool several = false;  // kAll or kPending
};

// Where an entity of that export name goes, as messages name it.
std::string EntityWhere(const ExportSetup& setup, const std::string& name);

// Exports one entity; listed is the catalogue as tras_entities records it.
// Throws HostError as RunExport says, after telling listener (may be null)
// of the entity when a table failed.
EntityExport ExportEntity(const ExportSetup& setup, const std::string& entity,
                          const std::vector<CatalogEntity>& listed, ExportListener* listener);

}  // namespace tras_host
