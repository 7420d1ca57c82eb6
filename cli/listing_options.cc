/*
 * Describes --format for the help and reads it from parsed arguments, with tabs when it is absent.
 */
#include "cli/listing_options.h"

namespace tras_cli {

OptionInfo ListingFormatOption() {
  return {"--format", "tsv|jsonl", "tab-separated lines (the default) or JSON Lines", false};
}

ListingFormat ListingFormatOf(const ParsedArgs& args) {
  if (auto f = args.Value("--format")) return ParseListingFormat(*f);
  return ListingFormat::kTabSeparated;
}

}  // namespace tras_cli
