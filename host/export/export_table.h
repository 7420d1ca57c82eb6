// Exporting one source table into the current target: the table opened as
// the library opens it (CTrasRecordset, from its folder), its target table
// created with the typed columns, every row streamed in (the engine on the
// caller's thread, the target's client library on another: RowPipeline),
// and the rows that arrived counted back and compared with those read.
#pragma once

#include <cstdint>
#include <string>

#include "host/export/export_plan.h"
#include "host/export/export_sink.h"

namespace tras_host {

struct TableResult {
  std::string source_file;
  std::string target_table;
  std::uint64_t rows = 0;              // rows written (and counted back)
  std::uint64_t deleted_left_out = 0;  // records marked deleted that were not delivered
  int code_page = 0;                   // 0: unknown (the table did not open)
  bool code_page_guessed = false;
  std::uint64_t salvaged_values = 0;
  bool ok = false;
  std::string error;                   // why it failed; empty when ok
};

// Exports one table. A failure of the source (the table does not open, or
// a record is damaged) or of the target (a value refused) is recorded in
// the result: the rows read before a damaged record stay in the target
// table; a table the target refused is taken out again. Failures that end
// the export whatever --keep-going says (the connection lost, the disk
// full) pass on as HostError.
TableResult ExportTable(const PlannedTable& table, ExportSink& sink, bool with_deleted);

}  // namespace tras_host
