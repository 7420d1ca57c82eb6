// tras report SOURCE INSTALL [ENTITY...] --export DEST [--since OLD] -o FILE:
// the migration report of an installation and its export, as one HTML file.
#pragma once

#include "cli/command.h"

namespace tras_cli {

const Command& ReportCommand();

}  // namespace tras_cli
