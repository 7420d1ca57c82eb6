// FactLine: one line of the fact listings of `tras fields` and `tras info`,
// written either as tab-separated cells (text from the data as VisibleText
// writes it, so that it can add no cell, line or terminal control) or as one JSON object
// of the same facts under their names, for scripts.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "host/format/listing_writer.h"

namespace tras_host {

class OutputStream;

class FactLine {
 public:
  // Cells in order. A cell's key names it in JSON; in_tsv false leaves it
  // out of the tab-separated line (facts scripts want that people do not).
  FactLine& Text(std::string key, std::string_view value, bool in_tsv = true);
  FactLine& Number(std::string key, double value, bool in_tsv = true);
  FactLine& Bool(std::string key, bool value, bool in_tsv = true);
  FactLine& Null(std::string key, bool in_tsv = true);
  // A cell of the tab-separated line alone (a label or an explanation).
  FactLine& Label(std::string_view text);

  void Write(ListingFormat format, OutputStream& out) const;

 private:
  struct Cell {
    std::string key;     // empty: a label, TSV only
    std::string value;   // the text as stored, or the value as JSON (quoted false)
    std::string tsv;     // the value as a cell, escaped
    bool in_tsv = true;
    bool quoted = false;  // value is text, written as a JSON string
  };
  std::vector<Cell> cells_;
};

}  // namespace tras_host
