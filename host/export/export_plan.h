// The tables of one entity's export: every table (every .dbf file) of the
// folders that the library opens for the entity — its own folder with all
// its year tables, the common folder, and the archive and configuration
// folders where the source has them — each with the name of its target
// table: the file's name in lower case, with "common_", "archive_" or
// "config_" before it for the tables of those folders. The names the export
// gives (those prefixed names and its own tras_ tables) win over a file of
// the entity's folder whose name collides with one of them: that file is
// the one refused.
//
// A folder of tables (source kind dbf) is planned alike: every table of the
// folder, and with --recursive of every folder below it, named by its file
// in lower case, with the folder it is in relative to the one given before
// it ("ARCHIWUM/2023/RUCHY.DBF" gives "archiwum_2023_ruchy"); a name that
// an earlier table has taken gets "_2", "_3", ... instead of being refused.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "host/base/source_session.h"
#include "host/base/table_folders.h"

class CDaoDatabase;
class CTrasParam;
class CTrasRecordset;

namespace tras_host {

// kFolder: a table of a folder of tables, opened from its folder alone.
enum class TablePlace { kEntity, kCommon, kArchive, kConfig, kFolder };

struct PlannedTable {
  TablePlace place = TablePlace::kEntity;
  std::string table;        // the name the recordset opens: the file's name without ".dbf"
  std::string folder;       // the library's folder text, for messages
  // Relative to the installation, as found on disk; a name that is no UTF-8
  // has its stray bytes as \xNN (the target's name too), files keeps it.
  std::string source_file;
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

struct FolderPlan {
  std::vector<PlannedTable> tables;
  TableFolderWalk walk;  // the folders walked, and those that could not be
};

// The tables of a folder of tables, in the walk's order (WalkTableFolders),
// each folder's tables by file name, named as above: each target is unique
// among them and the export's own tables, and for PostgreSQL at most 63
// bytes (a name cut is cut the same way every time; full_name keeps it
// whole). A table whose file name cannot name one (CanNameTable) gets a
// problem. source_file is relative to folder.
FolderPlan PlanFolderTables(const std::string& folder, bool recursive, bool postgres);

// Opens a planned table on rs as the library opens the tables of its
// folder (the entity's, the common one, the archive, CFG), the current
// source being rs's; a table of a folder of tables from that folder alone,
// as the database folder_db, which must outlive rs (none given: the engine's
// error, for callers that plan no such tables).
void OpenPlannedTable(CTrasRecordset& rs, CDaoDatabase* folder_db, const PlannedTable& t);

}  // namespace tras_host
