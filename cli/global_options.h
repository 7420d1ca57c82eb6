// The settings that every command takes from its command line and hands to
// the layers below before it opens anything: the engine's code page for
// tables without a mark (--codepage), whether deleted rows are delivered
// (--deleted), and the drive map of the file layer (--drive L=FOLDER).
#pragma once

#include "cli/command_line.h"

namespace tras_cli {

// Applies the global options of args. Throws a usage error for a code page
// that the reader has no table for, or a drive option that is not a letter,
// "=" and an existing folder.
void ApplyGlobalOptions(const ParsedArgs& args);

}  // namespace tras_cli
