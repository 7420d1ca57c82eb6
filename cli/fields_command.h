// `tras fields FOLDER TABLE`: a table's header facts and its fields, as the
// engine reads them, through the DAO tabledef.
#pragma once

#include "cli/host_names.h"

#include "cli/command.h"

namespace tras_cli {

const Command& FieldsCommand();

}  // namespace tras_cli
