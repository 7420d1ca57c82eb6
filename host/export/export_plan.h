// The tables of one entity's export: every table (every .dbf file) of the
// folders that the library opens for the entity — its own folder with all
// its year tables, the common folder, and the archive and configuration
// folders where the source has them — each with the name of its target
// table: the file's name in lower case, with "common_", "archive_" or
// "config_" before it for the tables of those folders.
#pragma once

#include <string>
#include <vector>

#include "host/base/source_session.h"

class CTrasParam;

namespace tras_host {

enum class TablePlace { kEntity, kCommon, kArchive, kConfig };

struct PlannedTable {
  TablePlace place = TablePlace::kEntity;
  std::string table;        // the name the recordset opens: the file's name without ".dbf"
  std::string folder;       // the library's folder text, for messages
  std::string source_file;  // relative to the installation, as found on disk
  std::string target;       // the target table
  std::string problem;      // why it cannot be exported; empty when it can
};

// The names the export writes beside the tables.
extern const char* const kEntitiesTable;
extern const char* const kPeriodsTable;
extern const char* const kTablesTable;

// The tables of the current entity of param (made current already), in the
// order above, each folder's tables by file name. install is the folder as
// given; a folder that does not exist contributes nothing. A table whose
// target name another one has taken already (two files differing in case
// only, or a name of the export's own tables) gets a problem instead.
std::vector<PlannedTable> PlanEntityTables(CTrasParam& param, const std::string& install);

}  // namespace tras_host
