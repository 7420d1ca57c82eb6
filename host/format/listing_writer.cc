/*
 * Writes listing entries one at a time, as tab-separated lines or as JSON objects. The constructor
 * fixes the format and the keys and writes the header, if one is due, ahead of the entries. Entry
 * matches values to keys by position, so it must not get more values than there are keys.
 */
#include "host/format/listing_writer.h"

#include "host/base/host_error.h"
#include "host/base/visible_text.h"
#include "host/format/jsonl_writer.h"
#include "platform/afx/file_system.h"

namespace tras_host {

ListingFormat ParseListingFormat(const std::string& name) {
  if (afx::fs::NamesEqualNoCase(name, "tsv")) return ListingFormat::kTabSeparated;
  if (afx::fs::NamesEqualNoCase(name, "jsonl")) return ListingFormat::kJsonl;
  ThrowUsage("unknown listing format '" + name + "': use --format tsv (tab-separated, the default) or --format jsonl");
}

ListingWriter::ListingWriter(OutputStream& out, ListingFormat format, std::vector<std::string> keys, bool header)
    : out_(out), format_(format), keys_(std::move(keys)) {
  // The parameter keys has been moved from by now, so the header is built from keys_. JSON objects
  // carry their keys themselves and get no header.
  if (!header || format_ != ListingFormat::kTabSeparated) return;
  std::string line;
  for (std::size_t i = 0; i < keys_.size(); ++i) line += (i == 0 ? "" : "\t") + keys_[i];
  out_.Write(line + "\n");
}

void ListingWriter::Entry(const std::vector<ListingValue>& values) {
  using Kind = ListingValue::Kind;
  if (format_ == ListingFormat::kJsonl) {
    for (std::size_t i = 0; i < values.size(); ++i) {
      out_.Write(i == 0 ? "{" : ",");
      JsonlWriter::WriteString(keys_[i], out_);
      out_.Put(':');
      const ListingValue& v = values[i];
      switch (v.kind) {
        case Kind::kText: JsonlWriter::WriteString(v.text, out_); break;
        // The text goes out without quotes or escapes, so it must already be a valid JSON number.
        case Kind::kNumber: out_.Write(v.text); break;
        case Kind::kLogical: out_.Write(v.logical ? "true" : "false"); break;
        case Kind::kNone: out_.Write("null"); break;
      }
    }
    out_.Write("}\n");
    return;
  }
  std::string line;
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i > 0) line += '\t';
    const ListingValue& v = values[i];
    switch (v.kind) {
      case Kind::kText: AppendVisibleText(v.text, &line); break;
      case Kind::kNumber: line += v.text; break;
      case Kind::kLogical: line += v.logical ? "true" : "false"; break;
      // The tab before this cell is already in the line, so a missing value leaves an empty cell
      // and the later ones keep their columns.
      case Kind::kNone: break;
    }
  }
  line += '\n';
  out_.Write(line);
}

}  // namespace tras_host
