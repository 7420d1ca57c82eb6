// The entities of a run of the export: the catalogue as tras_entities
// records it, and the entities the run exports, each folder once.
#pragma once

#include <string>
#include <vector>

#include "host/base/data_set_choice.h"
#include "host/export/export_catalog.h"
#include "host/export/export_run.h"

namespace tras_host {

// The entity list of a bookkeeping installation (empty for source 3 and a
// folder of tables).
// Throws a data error when it cannot be read.
std::vector<CatalogEntity> ListCatalog(const ExportRequest& r);

// The entities that the run exports: the one named, or those of the
// catalogue (only the pending ones with kPending), or the data sets of an
// installation without one. Entries that name one folder twice are
// exported once, with a warning to the diagnostics sink that names them (by
// their place in the list, from 1).
// The rows of a sales installation's users that become no data set are
// warned of as report says (PassedOverReport).
std::vector<std::string> EntitiesToExport(const ExportRequest& r, const std::vector<CatalogEntity>& listed,
                                          PassedOverReport report = PassedOverReport::kWarn);

}  // namespace tras_host
