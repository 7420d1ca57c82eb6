// ExportRecord: the one row of an export's tras_export table, which says
// where the data came from and how it was read, so that a later run can
// tell whether the export is still the data's (--resume) and two exports
// can be told apart:
//   program       "tras <version>"
//   source        lumo, brix or fenn, or dbf for a folder of tables
//   install       the installation (or folder) as given; install_path its
//                 real folder
//   entity        the entity as the catalogue names it (a folder of tables:
//                 the folder as given); export_name the name of its file or
//                 schema
//   options       what shapes the data, as JSON: {"code_page":"auto" or a
//                 number,"force_code_page":null or a number,"deleted":bool,
//                 "bad_values":"stop"|"null","missing_memo":"stop"|"null"},
//                 for a folder of tables with "recursive":bool at its end
//   started, ended UTC, "YYYY-MM-DDTHH:MM:SS.mmmZ"
//   whole         every table arrived (values salvaged as NULL aside)
//   source_files  every file read (each table's and its memo file), as a
//                 JSON array sorted by file: [{"file":"DBFS/FIRM0001/
//                 KSIEGA.DBF","size":N,"mtime":"...Z" (to the nanosecond),
//                 "sha256":"<64 hex digits>"}, ...]
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "host/export/export_plan.h"

namespace tras_host {

struct ExportRecord {
  std::string program;
  std::string source;
  std::string install;
  std::string install_path;
  std::string entity;
  std::string name;
  std::string options;
  std::string started;
  std::string ended;
  bool whole = false;
  std::string source_files;
};

// The options in force (the engine's settings, and with_deleted; for a
// folder of tables recursive too) as the record writes them.
std::string ExportOptionsText(bool with_deleted, std::optional<bool> recursive = std::nullopt);

// The files of the tables, read whole for their hashes. Files that cannot
// be read get an empty hash.
std::string SourceFilesText(const std::vector<PlannedTable>& tables);

// The installation's real folder, absolute, as install_path records it.
std::string InstallPath(const std::string& install);

// The time now, as the record writes it.
std::string UtcNow();

// Whether an export that holds `found` is the one `now` would write again:
// whole, of the same installation and entity, with the same options and
// source files.
bool SameExport(const ExportRecord& found, const ExportRecord& now);

// The record of the SQLite export at path; nothing when there is no such
// file or it holds no readable tras_export row.
std::optional<ExportRecord> ReadSqliteRecord(const std::string& path);

// A record from its columns by name, as a database gives them as text
// (whole: "1", "t" or "true").
ExportRecord RecordFromColumns(const std::vector<std::pair<std::string, std::string>>& columns);

}  // namespace tras_host
