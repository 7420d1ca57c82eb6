// `tras table FOLDER TABLE`: any table of any folder, read through the DAO
// database and recordset classes alone, without a source program's layout.
#pragma once

#include "cli/host_names.h"

#include "cli/command.h"

namespace tras_cli {

const Command& TableCommand();

}  // namespace tras_cli
