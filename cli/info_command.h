// `tras info [lumo|brix|fenn] INSTALL`: an inventory of a whole installation
// before it is moved: which source it is, its entities (or data sets), and
// every table of every folder that the library opens, with its facts and a
// check that every record reads. `tras info [dbf] FOLDER [--recursive]`: the
// same for every table of a folder that belongs to none of the sources.
#pragma once

#include "cli/host_names.h"

#include "cli/command.h"

namespace tras_cli {

const Command& InfoCommand();

}  // namespace tras_cli
