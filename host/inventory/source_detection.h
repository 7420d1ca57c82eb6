// Which source program an installation belongs to, from its layout and
// tables alone: source 3 names its users in CFG/USERS; sources 1 and 2 keep
// their entities in DBFS/PODMIOTY, source 1 by number (SYMBOL), source 2 by
// folder (PO_NAZWAK).
#pragma once

#include <string>

#include "host/base/source_session.h"

namespace tras_host {

// Throws a data error that says why and how to name the source when the
// folder is missing, unreadable, or fits none of the layouts (or two).
SourceKind DetectSource(const std::string& install);

// As DetectSource, but a folder that fits none of the layouts and holds
// tables (with recursive, in any folder below it too) is a folder of tables,
// kFolder; one that holds none is a data error that says so, and names the
// subfolders holding tables that --recursive would take.
SourceKind DetectSourceOrFolder(const std::string& install, bool recursive);

}  // namespace tras_host
