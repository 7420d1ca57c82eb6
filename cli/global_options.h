// The settings that every command takes from its command line and hands to
// the layers below before it opens anything: the engine's code page for
// tables without a mark (--codepage, --force-codepage), whether deleted rows
// are delivered (--deleted), whether values that cannot be decoded and the
// memos of a missing memo file are salvaged as null (--bad-values,
// --missing-memo: then each is reported, salvage_report.h), the largest
// memo read (--max-memo MB), and the drive map of the file layer (--drive
// L=FOLDER).
#pragma once

#include "cli/host_names.h"

#include "cli/command_line.h"

namespace tras_cli {

// Applies the global options of args. Throws a usage error for a code page
// that the reader has no table for, a salvage option that is neither stop
// nor null, a memo size that is no whole number of megabytes from 1 to 4095,
// or a drive option that is not a letter, "=" and an existing folder.
void ApplyGlobalOptions(const ParsedArgs& args);

}  // namespace tras_cli
