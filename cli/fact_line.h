// FactLine: one line of the fact listings of `tras fields` and `tras info`,
// written either as tab-separated cells (text from the data as VisibleText
// writes it, so that it can add no cell, line or terminal control) or as one JSON object
// of the same facts under their names, for scripts.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tras_cli {

class OutputStream;

enum class ListingFormat { kTsv, kJsonl };

// --format tsv|jsonl (default tsv); anything else is a usage error.
ListingFormat ReadListingFormat(const std::string* value);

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
    std::string json;    // the value as JSON
    std::string tsv;     // the value as a cell, escaped
    bool in_tsv = true;
  };
  std::vector<Cell> cells_;
};

}  // namespace tras_cli
