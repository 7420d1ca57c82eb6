// `tras entities SOURCE INSTALL`: the entities (companies) of an
// installation. Bookkeeping sources: one line per entity,
// "folder<TAB>name<TAB>pending|transferred". The sales source: one line,
// "data-set-folder<TAB>company name", once its data set is chosen.
#pragma once

#include "cli/host_names.h"

#include "cli/command.h"

namespace tras_cli {

const Command& EntitiesCommand();

}  // namespace tras_cli
