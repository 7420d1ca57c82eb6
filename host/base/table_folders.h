// The folders of a folder of tables: any folder of FoxPro/dBase tables that
// is no installation of the three sources (source kind "dbf"), taken as it
// is, with, when asked (--recursive), every folder below it. `tras info` and
// `tras export` of such a folder walk it through here, so that both see the
// same folders in the same order.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/afx/file_system.h"

namespace tras_host {

struct TableFolder {
  // From the folder given, "/"-separated, each part as the disk spells it;
  // empty for the folder itself.
  std::string relative;
  std::string path;  // as the library names it: the folder given, then "/" and relative
  std::string real;  // its real path
  std::vector<afx::fs::DirEntry> entries;  // its listing

  // The names of its table files (.dbf in any case), in byte order.
  std::vector<std::string> TableFiles() const;
};

// A folder that the walk could not list.
struct FolderProblem {
  std::string relative;  // as TableFolder's; empty for the folder given
  std::string text;      // "the folder PATH cannot be listed: WHY", "there is no folder PATH", ...
};

struct TableFolderWalk {
  // The folder itself first, then each folder below it before the folders
  // inside it, in byte order of their names.
  std::vector<TableFolder> folders;
  // The folders whose listing the system refused or cut short (their
  // tables are not in folders), or the folder given when it is none.
  std::vector<FolderProblem> problems;
  // Folders below that are symbolic links, which are not followed (a link
  // may lead out of the folder, or back into it): their paths.
  std::vector<std::string> links;

  std::size_t TableCount() const;
};

// Whether a file name is that of a table: ends in ".dbf", in any case, with
// a name before it.
bool IsTableFileName(std::string_view name);

// Walks folder (as the library takes a path: "\" or "/", names in any case,
// a drive through the drive map) and, when recursive, every folder below
// it. A folder given that is no folder, or cannot be listed, is the walk's
// only problem, and folders stays empty.
TableFolderWalk WalkTableFolders(const std::string& folder, bool recursive);

// The folders directly below folder that hold a table file (their names),
// for a hint that --recursive would take them too; none when folder cannot
// be listed. Links are left out, as the walk leaves them.
std::vector<std::string> SubfoldersWithTables(const std::string& folder);

// What a walk of folder leaves out that is no failure, as warnings: each
// link it did not follow, and without recursive the subfolders directly
// below that hold tables.
std::vector<std::string> WalkWarnings(const std::string& folder, const TableFolderWalk& walk, bool recursive);

// Why a walk that found no table gives nothing: "FOLDER holds no tables
// (.dbf files)", with the subfolders that --recursive would take.
std::string NoTablesText(const std::string& folder, bool recursive);

// "the subfolder ARCHIWUM of FOLDER holds tables", "the subfolders A and B
// of FOLDER hold tables", "… A, B, C and 2 more …": the hint, empty when
// names is.
std::string SubfoldersWithTablesText(const std::string& folder, const std::vector<std::string>& names);

}  // namespace tras_host
