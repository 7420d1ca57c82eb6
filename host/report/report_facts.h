// ReportFacts: everything the migration report shows, gathered as values
// from the one place each figure comes from — the inventory (tras info),
// the export's own tables (tras export), the diff (tras diff) — and from the
// export's rows for the monthly charts. The page (report_page.h) only lays
// them out.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/base/source_session.h"
#include "host/diff/entity_diff.h"
#include "host/export/export_reader.h"
#include "host/inventory/inventory.h"

namespace tras_host {

// One value that the engine could only deliver as null while the inventory
// read the tables (--bad-values null, --missing-memo null).
struct SalvagedFact {
  std::string table_path;
  long record = 0;
  std::string field;
  std::string stored;  // the bytes as stored, quoted as messages quote them
  std::string why;     // "which is not a date", ...
};

struct PeriodFact {
  std::string name;
  std::string year;
  std::string month;
  std::optional<std::int32_t> first_day;  // day serials; none for a blank day
  std::optional<std::int32_t> last_day;
  bool locked = false;
  bool approved = false;
};

// The figures of one month of a table: its records and the sums of its
// numbers with decimals, exact.
struct MonthFigures {
  std::string month;  // "2024-01"
  std::uint64_t records = 0;
  std::vector<std::string> sums;  // one per sum field, in normal form
};

// A table of the export that has a date field, by the month of that date.
struct MonthlyTable {
  std::string table;                    // the export's name
  std::string date_field;               // the export's column
  std::vector<std::string> sum_fields;  // the numbers with decimals
  std::vector<MonthFigures> months;     // every month from the first to the last, in order
  std::uint64_t undated = 0;            // records whose date is blank
  std::vector<std::string> undated_sums;
  std::string problem;                  // why its figures are missing; empty when they are there
};

// An entity (or data set) that the report covers.
struct EntityFacts {
  std::string folder;
  std::string name;
  std::string status;
  std::vector<PeriodFact> periods;
  std::string periods_problem;
  // The export: where it is, what tras_tables says, or why it cannot be read.
  std::string export_where;
  std::vector<ExportedTable> exported;
  std::optional<ExportRecord> export_record;  // its tras_export row
  std::vector<ExportedSalvage> export_salvaged;
  std::string export_problem;
  std::vector<MonthlyTable> monthly;
  // --since: the diff of the trial's export against the installation.
  bool since_given = false;
  std::string since_where;
  std::vector<TableDiff> since;
  std::string since_problem;
};

struct ReportFacts {
  SourceKind kind = SourceKind::kLumo;
  std::string install;
  std::string read_at;  // local time, "2024-03-05 14:02"
  std::string program;  // "tras 0.1.0"
  std::vector<InventoryEntity> entities;   // the entities, or the data sets
  bool data_sets = false;                  // entities are data sets (fenn)
  std::vector<InventoryTable> tables;
  std::vector<std::string> problems;
  std::vector<std::string> warnings;
  InventorySummary summary;
  std::vector<SalvagedFact> salvaged;
  std::vector<EntityFacts> covered;
};

}  // namespace tras_host
