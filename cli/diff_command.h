// tras diff OLD NEW: what changed between two states of an entity, each an
// installation (SOURCE INSTALL ENTITY) or an export that tras export wrote.
#pragma once

#include "cli/command.h"

namespace tras_cli {

const Command& DiffCommand();

}  // namespace tras_cli
