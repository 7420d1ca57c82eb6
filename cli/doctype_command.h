// `tras doctype [CODE]`: the target's document-type code of an F4 code, or
// the whole map, from the library's document-type map.
#pragma once

#include "cli/host_names.h"

#include "cli/command.h"

namespace tras_cli {

const Command& DoctypeCommand();

}  // namespace tras_cli
