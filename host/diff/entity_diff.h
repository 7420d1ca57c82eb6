// The diff of two sides (DiffSide) table by table: what became of every
// table of OLD and of NEW, matched by the export's table names. A table's
// records are matched by a key, by default the record number (which the
// source programs keep until a table is packed), or by the fields that
// --key names for it, through the engine's sort; its rows are compared
// column by column where both sides have the column. A table whose records
// mostly reappear under other record numbers was packed (renumbered): it
// is told as such, not as a flood of changes. Tables known to be the same
// without reading them (their checksums, their files: known_same.h) are
// passed over.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "host/base/output_stream.h"
#include "host/diff/diff_side.h"
#include "host/diff/row_merge.h"

namespace tras_host {

struct TableDiff {
  enum class Status {
    kSame,        // every record as it was
    kChanged,     // records added, removed or changed, or columns
    kRenumbered,  // the records were renumbered (the table packed): compare by a key
    kAdded,       // a table of NEW only
    kRemoved,     // a table of OLD only
    kError,       // the table could not be compared
  };
  std::string table;
  Status status = Status::kSame;
  RowCounts counts;
  std::vector<std::string> key;  // the key's columns
  // Passed over, known the same without reading its rows: how
  // ("checksums", "source files", "files"; known_same.h); null when the
  // rows were compared.
  const char* known_same = nullptr;
  bool counted = true;  // false: the rows were not counted (known the same, no side recorded them)
  std::vector<std::string> columns_added;
  std::vector<std::string> columns_removed;
  std::uint64_t moved = 0;  // kRenumbered: the records found under other numbers
  std::string error;        // kError: why
};

// "same", "changed", "renumbered", "added", "removed", "error".
const char* StatusName(TableDiff::Status status);

struct DiffOptions {
  // --key: per table (the export's name, lower case) the fields of its key
  // (lower case).
  std::map<std::string, std::vector<std::string>> keys;
  bool rows = false;  // the records themselves, as JSON Lines (RowLines)
};

struct DiffSummary {
  std::size_t tables = 0;
  std::size_t changed_tables = 0;  // any status but same
  std::size_t errors = 0;
  RowCounts totals;
  bool Differ() const { return changed_tables > errors; }
};

class DiffListener {
 public:
  virtual ~DiffListener() = default;
  // Each table once it is compared (after its record lines, when asked for).
  virtual void OnTable(const TableDiff& table) = 0;
};

// Compares every table. With options.rows the records of each table go to
// rows_out before the table is told to listener. A --key for a table that
// neither side holds is a usage error, thrown before anything is read; a
// table that cannot be compared is told with kError and the others go on.
DiffSummary DiffSides(DiffSide& old_side, DiffSide& new_side, const DiffOptions& options, OutputStream* rows_out,
                      DiffListener& listener);

}  // namespace tras_host
