// What an export should hold, read straight from the source table through
// the DAO classes: each field's value as the typed cell of target_reader.h
// that the type table of the export gives it, and the declared types that
// table gives each field in SQLite and in PostgreSQL. Written from the type
// table itself, apart from the program's own mapping.
#pragma once

#include <string>
#include <vector>

#include "tests/export/target_reader.h"

namespace export_testing {

struct SourceTable {
  std::vector<std::string> names;   // field names in lower case
  std::vector<std::string> sqlite;  // declared SQLite type per field
  std::vector<std::string> pg;      // declared PostgreSQL type per field
  Rows rows;                        // the delivered rows, without _recno
};

// Opens table (a .dbf file's name without the extension) of the real
// folder. Throws std::runtime_error when the engine fails.
SourceTable ReadSource(const std::string& folder, const std::string& table);

}  // namespace export_testing
