// The names an export gives an entity: the file (with several entities into
// SQLite, DEST/<name>.sqlite) or the PostgreSQL schema it goes to.
#pragma once

#include <string>

namespace tras_host {

// The last part of an entity's folder, lower-cased ("c:\fenn\dane\firma1"
// gives "firma1").
std::string EntityExportName(const std::string& folder);

// Whether a name from the data can be a file name in the destination folder.
bool UsableFileName(const std::string& name);

}  // namespace tras_host
