// The tables of one entity's export: every table (every .dbf file) of the
// folders that the library opens for the entity — its own folder with all
// its year tables, the common folder, and the archive and configuration
// folders where the source has them — each with the name of its target
// table: the file's name in lower case, with "common_", "archive_" or
// "config_" before it for the tables of those folders. The names the export
// gives (those prefixed names and its own tras_ tables) win over a file of
// the entity's folder whose name collides with one of them: that file is
// the one refused.
#pragma once

#include <string>
#include <utility>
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
  std::string full_name;    // the target's name before a cut to PostgreSQL's 63 bytes (else the same)
  std::string problem;      // why it cannot be exported; empty when it can
  // The files it is read from (the table's and its memo file's), each as
  // relative to the installation and as its real path.
  std::vector<std::pair<std::string, std::string>> files;
};

// The names the export writes beside the tables.
extern const char* const kEntitiesTable;
extern const char* const kPeriodsTable;
extern const char* const kTablesTable;
extern const char* const kSalvagedTable;
extern const char* const kExportTable;

// The tables of the current entity of param (made current already), in the
// order above, each folder's tables by file name. install is the folder as
// given; a folder that does not exist contributes nothing. A table whose
// target name another one has taken already (two files differing in case
// only, or a name the export gives) gets a problem instead. For PostgreSQL
// (postgres true) a name longer than its 63 bytes is shortened (PostgresName,
// export_names.h), and one whose short form is taken gets a problem.
std::vector<PlannedTable> PlanEntityTables(CTrasParam& param, const std::string& install, bool postgres);

}  // namespace tras_host
