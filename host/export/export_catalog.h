// The tables that an export writes beside the entity's own, so that the
// target tells what it holds and what became of it; every export has all
// five, also when something failed:
// - tras_entities (folder, name, status): the installation's entities as
//   `tras entities` lists them (status pending, transferred, missing or
//   unreadable; NULL for a data set of source 3, which has none);
// - tras_periods (name, year, month, first_day, last_day, variant, locked,
//   approved): the entity's periods as `tras periods` gives them, typed, a
//   blank day NULL;
// - tras_tables: one row per table of the export (the entity's, then
//   tras_entities, tras_periods and tras_salvaged; not itself and not
//   tras_export): source_file, target_table, full_name (its name before a
//   cut to PostgreSQL's 63 bytes), rows, deleted_left_out, code_page,
//   code_page_guessed, salvaged_values, status (ok, salvaged, failed),
//   error, checksum (table_checksum.h);
// - tras_salvaged: one row per value delivered as NULL (source_file,
//   target_table, record, field, stored bytes, reason);
// - tras_export: one row for the run (export_record.h).
#pragma once

#include <string>
#include <vector>

#include "core/rok_info.h"
#include "host/base/entity_rows.h"
#include "host/export/export_record.h"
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
// (rows written and counted back, the checksum). Failures of the target pass
// on as HostError.
TableResult WriteEntitiesTable(ExportSink& sink, const std::vector<CatalogEntity>& entities);
TableResult WritePeriodsTable(ExportSink& sink, const CArray<_tagROKINFO, _tagROKINFO>& periods);
TableResult WriteSalvagedTable(ExportSink& sink, const std::vector<SalvagedRow>& salvaged);
TableResult WriteTablesTable(ExportSink& sink, const std::vector<TableResult>& tables);
TableResult WriteExportTable(ExportSink& sink, const ExportRecord& record);

}  // namespace tras_host
