// Exporting one source table into the current target: the table opened as
// the library opens it (CTrasRecordset, from its folder), its target table
// created with the typed columns, every row streamed in (the engine on the
// caller's thread, the target's client library on another: RowPipeline)
// through the one rule for values (checked_rows.h), and the rows that
// arrived counted back and compared with those read.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "host/export/export_plan.h"
#include "host/export/export_sink.h"
#include "host/export/salvage_collector.h"

namespace tras_host {

struct TableResult {
  std::string source_file;   // relative to the installation; empty for the catalogue tables
  std::string target_table;  // the table in the target (PostgreSQL: at most 63 bytes)
  std::string full_name;     // its name before a cut to 63 bytes (else the same)
  std::uint64_t rows = 0;              // rows written (and counted back)
  std::uint64_t deleted_left_out = 0;  // records marked deleted that were not delivered
  int code_page = 0;                   // 0: unknown (the table did not open)
  bool code_page_guessed = false;
  std::uint64_t salvaged_values = 0;
  bool ok = false;                     // every row arrived (salvaged values aside)
  bool refused = false;                // failed on a value the rule refuses (value_rule.h)
  bool misnamed = false;               // not exported: its name is taken (export_plan.h)
  std::string error;                   // why it failed; empty when ok
  std::string checksum;                // of what was written (table_checksum.h); empty when nothing was

  // "ok", "salvaged" (ok, with values delivered as NULL) or "failed".
  const char* Status() const;
};

// How the tables of one export are read.
struct TableRun {
  bool with_deleted = false;
  // Values delivered as NULL are added here (null: nowhere).
  std::vector<SalvagedRow>* salvaged = nullptr;
  // Told of the rows read so far every few thousand rows, on the caller's
  // thread; may be empty.
  std::function<void(const std::string& table, std::uint64_t rows)> progress;
};

// Exports one table. A failure of the source (the table does not open, or
// a record is damaged) or a value the rule refuses is recorded in the
// result, and the rows read before it stay in the target table; a table
// that the target itself refused is taken out again. Failures that end the
// export whatever --keep-going says (the connection lost, the disk full)
// pass on as HostError.
TableResult ExportTable(const PlannedTable& table, ExportSink& sink, const TableRun& run);

}  // namespace tras_host
