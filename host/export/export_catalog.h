// The tables that an export writes beside the entity's own, so that the
// target tells what it holds:
// - tras_entities (folder, name, status): the installation's entities as
//   `tras entities` lists them;
// - tras_periods (name, year, month, first_day, last_day, variant, locked,
//   approved): the entity's periods as `tras periods` gives them, typed;
// - tras_tables: one row per source table with what became of it.
#pragma once

#include <string>
#include <vector>

#include "core/rok_info.h"
#include "host/base/entity_rows.h"
#include "host/export/export_sink.h"
#include "host/export/export_table.h"
#include "platform/afx/array.h"

namespace tras_host {

// An entity row whose status is unknown (a data set of source 3) has
// pending false and status_known false.
struct CatalogEntity {
  EntityRow row;
  bool status_known = true;
};

// Each writes its table through the sink and returns what became of it
// (rows written and counted back). Failures of the target pass on as
// HostError.
TableResult WriteEntitiesTable(ExportSink& sink, const std::vector<CatalogEntity>& entities);
TableResult WritePeriodsTable(ExportSink& sink, const CArray<_tagROKINFO, _tagROKINFO>& periods);
TableResult WriteTablesTable(ExportSink& sink, const std::vector<TableResult>& tables);

}  // namespace tras_host
