/*
 * Collects the cells of one output line and writes them in either of two forms. The adding methods
 * render a value at once, as JSON and as a tab-separated cell, and return the line so that calls
 * can be chained. Write then picks one form and leaves out the cells that do not belong to it, so
 * a caller can build a line without knowing its format.
 */
#include "cli/fact_line.h"

#include <cstdio>

#include "cli/cli_error.h"
#include "cli/number_format.h"
#include "cli/output_stream.h"
#include "cli/visible_text.h"

namespace tras_cli {

namespace {

std::string JsonString(std::string_view text) {
  std::string out = "\"";
  for (char ch : text) {
    auto c = static_cast<unsigned char>(ch);
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20 || c == 0x7F) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04X", c);
          out += buf;
        } else {
          out += ch;
        }
    }
  }
  return out + "\"";
}

std::string NumberText(double value) {
  char buf[kMaxNumberChars];
  std::size_t n = FormatNumber(value, buf);
  // No characters from FormatNumber means the value has no text as a number; null keeps the JSON
  // valid.
  return n == 0 ? std::string("null") : std::string(buf, n);
}

}  // namespace

ListingFormat ReadListingFormat(const std::string* value) {
  if (value == nullptr || *value == "tsv") return ListingFormat::kTsv;
  if (*value == "jsonl") return ListingFormat::kJsonl;
  ThrowUsage("unknown output format '" + *value + "': use --format tsv or --format jsonl");
}

// Both forms are copies, so the viewed text need not outlive the call.
FactLine& FactLine::Text(std::string key, std::string_view value, bool in_tsv) {
  cells_.push_back({std::move(key), JsonString(value), VisibleText(value), in_tsv});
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

// The tab-separated cell is empty but still there, so the columns after it keep their places.
FactLine& FactLine::Null(std::string key, bool in_tsv) {
  cells_.push_back({std::move(key), "null", "", in_tsv});
  return *this;
}

// The empty key is what makes Write pass the cell over in JSON.
FactLine& FactLine::Label(std::string_view text) {
  cells_.push_back({std::string(), std::string(), VisibleText(text), true});
  return *this;
}

void FactLine::Write(ListingFormat format, OutputStream& out) const {
  std::string line;
  if (format == ListingFormat::kTsv) {
    // A flag rather than line.empty(): after an empty first cell the line is still empty, and the
    // tab before the second would be lost.
    bool first = true;
    for (const Cell& c : cells_) {
      if (!c.in_tsv) continue;
      if (!first) line += '\t';
      first = false;
      line += c.tsv;
    }
  } else {
    for (const Cell& c : cells_) {
      if (c.key.empty()) continue;
      line += line.empty() ? "{" : ",";
      line += JsonString(c.key) + ":" + c.json;
    }
    // With no keyed cell the opening brace was not written either, so the empty object is written
    // whole.
    line += line.empty() ? "{}" : "}";
  }
  out.Write(line + "\n");
}

}  // namespace tras_cli
