// The folder that a database or a recordset reads, found through the file
// layer, with the engine's error for each way in which that can fail.
#pragma once

#include <string>
#include <vector>

#include "platform/afx/file_system.h"

namespace dao {

// The real path of folder. Throws CDaoException 3044 when there is no such
// folder (or it names a file), 3051 when the system refuses access to it or
// to a folder on the way, 3043 for any other failure of the file system.
std::string ResolveDataFolder(const std::string& folder);
// The entries of folder, found as ResolveDataFolder finds it; a folder that
// cannot be listed raises the same errors (3044, 3051 or 3043).
std::vector<afx::fs::DirEntry> ListDataFolder(const std::string& folder);

}  // namespace dao
