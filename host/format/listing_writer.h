// ListingWriter: the lines of a listing command (tras entities, tras
// periods), in one of two forms. Tab-separated: one line per entry, its
// values separated by TAB, text from data written as VisibleText so that it
// can add no field, no line and no terminal control, and an optional header
// line of the keys. JSON Lines (--format jsonl): one object per entry with
// the keys as names, text as JSON strings holding every byte as stored.
#pragma once

#include <string>
#include <vector>

#include "host/base/output_stream.h"

namespace tras_host {

// One value of an entry.
struct ListingValue {
  enum class Kind { kText, kNumber, kLogical, kNone };
  Kind kind = Kind::kNone;
  std::string text;  // the text, or the number's digits
  bool logical = false;

  static ListingValue Text(std::string text) { return {Kind::kText, std::move(text), false}; }
  static ListingValue Number(long long number) { return {Kind::kNumber, std::to_string(number), false}; }
  static ListingValue Logical(bool value) { return {Kind::kLogical, "", value}; }
  // No value: an empty field, JSON null.
  static ListingValue None() { return {}; }
};

enum class ListingFormat { kTabSeparated, kJsonl };

// "tsv" or "jsonl", in any case; anything else is a usage error.
ListingFormat ParseListingFormat(const std::string& name);

class ListingWriter {
 public:
  // keys name the values of every entry, in order; header: whether the
  // tab-separated form starts with a line of them, written at once. out must
  // outlive the writer.
  ListingWriter(OutputStream& out, ListingFormat format, std::vector<std::string> keys, bool header);
  // Writes one entry; values holds one value per key.
  void Entry(const std::vector<ListingValue>& values);

 private:
  OutputStream& out_;
  ListingFormat format_;
  std::vector<std::string> keys_;
};

}  // namespace tras_host
