/*
 * Collects the cells of one line, each already in its JSON and its tab-separated form, so that
 * Write only has to select, quote and join them. The order of the calls that add cells is the
 * order of output. Write changes no cell, so the same line can be written in either format.
 */
#include "host/format/fact_line.h"

#include "host/base/number_format.h"
#include "host/base/output_stream.h"
#include "host/base/visible_text.h"
#include "host/format/jsonl_writer.h"

namespace tras_host {

namespace {

// A length of 0 means that there is no number text; Number then shows null in both formats.
std::string NumberText(double value) {
  char buf[kMaxNumberChars];
  std::size_t n = FormatNumber(value, buf);
  return n == 0 ? std::string("null") : std::string(buf, n);
}

}  // namespace

// The raw text is kept for JSON, where WriteString escapes it, and the visible form is for the
// tab-separated cell. The last true makes Write quote the value.
FactLine& FactLine::Text(std::string key, std::string_view value, bool in_tsv) {
  cells_.push_back({std::move(key), std::string(value), VisibleText(value), in_tsv, true});
  return *this;
}

FactLine& FactLine::Number(std::string key, double value, bool in_tsv) {
  std::string text = NumberText(value);
  cells_.push_back({std::move(key), text, text, in_tsv});
  return *this;
}

FactLine& FactLine::Bool(std::string key, bool value, bool in_tsv) {
  cells_.push_back({std::move(key), value ? "true" : "false", value ? "true" : "false", in_tsv});
  return *this;
}

FactLine& FactLine::Null(std::string key, bool in_tsv) {
  cells_.push_back({std::move(key), "null", "", in_tsv});
  return *this;
}

FactLine& FactLine::Label(std::string_view text) {
  cells_.push_back({std::string(), std::string(), VisibleText(text), true});
  return *this;
}

void FactLine::Write(ListingFormat format, OutputStream& out) const {
  if (format == ListingFormat::kTabSeparated) {
    std::string line;
    bool first = true;
    for (const Cell& c : cells_) {
      if (!c.in_tsv) continue;
      if (!first) line += '\t';
      first = false;
      line += c.tsv;
    }
    out.Write(line + "\n");
    return;
  }
  bool first = true;
  for (const Cell& c : cells_) {
    if (c.key.empty()) continue;
    out.Put(first ? '{' : ',');
    first = false;
    JsonlWriter::WriteString(c.key, out);
    out.Put(':');
    if (c.quoted) {
      JsonlWriter::WriteString(c.value, out);
    } else {
      out.Write(c.value);
    }
  }
  // If first is still true, no cell had a key and the opening brace was never written, so both
  // braces go out here.
  out.Write(first ? "{}\n" : "}\n");
}

}  // namespace tras_host
