// CheckExport: the dry run of `tras export --all` that `tras info` makes, so
// that an installation it calls clean exports whole: every entity exported
// as the export would (its plan, its periods loaded as `tras periods` loads
// them, every value through the one rule for values) into a sink that keeps
// nothing, and the catalogue and the names checked (two entities of one
// export name, names that no file can have, table names that collide, or
// whose short form for PostgreSQL does). Damage that the inventory tells of
// already (a table that does not open or read) is left to it.
#pragma once

#include <functional>
#include <string>

#include "host/base/source_session.h"

namespace tras_host {

// Tells problem of each thing that would keep `tras export --all` of the
// installation from exporting every entity whole; what it would do
// differently (a folder listed twice is exported once) goes to the
// diagnostics sink as a warning. Returns the number of problems. Throws a
// data error only when the installation cannot be opened. For a folder of
// tables (kFolder, with recursive as the export would take it) the dry run
// is that of `tras export dbf FOLDER`; what the inventory tells of (a
// folder that holds no table or cannot be listed) is left to it.
int CheckExport(SourceKind kind, const std::string& install, const std::function<void(const std::string&)>& problem,
                bool recursive = false);

}  // namespace tras_host
