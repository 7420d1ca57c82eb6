// The --format option of the listing commands (tras entities, periods,
// fields, info): tab-separated lines unless --format jsonl is given.
#pragma once

#include "cli/host_names.h"

#include "cli/command_line.h"
#include "host/format/listing_writer.h"

namespace tras_cli {

// The option as a listing command's help shows it.
OptionInfo ListingFormatOption();
// The form that args ask for; a format other than tsv or jsonl is a usage
// error (ParseListingFormat).
ListingFormat ListingFormatOf(const ParsedArgs& args);

}  // namespace tras_cli
