// The commands are written against the host library: its names are the
// commands' own, so that a command reads as the sequence of library calls
// it is.
#pragma once

namespace tras_host {}

namespace tras_cli {
using namespace tras_host;  // NOLINT(google-build-using-namespace)
}  // namespace tras_cli
