// `tras dump SOURCE INSTALL ENTITY TABLE`: a table of one entity (or data
// set) of a source, opened the way a host of the library opens it: through
// CTrasRecordset, from the folder the parameters object names.
#pragma once

#include "cli/host_names.h"

#include "cli/command.h"

namespace tras_cli {

const Command& DumpCommand();

}  // namespace tras_cli
