// The version of tras, which is the version of the library it ships with.
#pragma once

#include "cli/host_names.h"

namespace tras_cli {

// Set by the build from the project's version.
constexpr const char* kTrasVersion = TRAS_VERSION;

}  // namespace tras_cli
