// `tras periods SOURCE INSTALL ENTITY`: the accounting periods of one entity
// of a bookkeeping source, as the library loads them (LadujOkresy), one
// tab-separated line each under a header line.
#pragma once

#include "cli/host_names.h"

#include "cli/command.h"

namespace tras_cli {

const Command& PeriodsCommand();

}  // namespace tras_cli
