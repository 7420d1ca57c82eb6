/*
 * Writes rows of typed field values as CSV text to an output stream. Begin must run first: it
 * keeps the columns and writes their names as the header, and Row then takes its number of fields
 * from them. Text goes through WriteText for quoting, while numbers and dates are formatted
 * straight into space reserved in the stream. Header and rows alike end in CR LF.
 */
#include "cli/csv_writer.h"

#include "cli/base64.h"
#include "cli/date_format.h"
#include "cli/number_format.h"
#include "cli/text_scan.h"

namespace tras_cli {

void CsvWriter::Begin(const std::vector<Column>& columns) {
  columns_ = columns;
  for (std::size_t i = 0; i < columns_.size(); ++i) {
    if (i > 0) out_.Put(',');
    WriteText(columns_[i].name);
  }
  out_.Write("\r\n");
}

// Empty text comes out as "" so that it differs from Null, which leaves its field bare. Within
// quotes each run is written up to and including a quote, then one more quote: a"b becomes "a""b".
void CsvWriter::WriteText(std::string_view text) {
  if (!text.empty() && !text_scan::NeedsCsvQuotes(text)) {
    out_.Write(text);
    return;
  }
  out_.Put('"');
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '"') {
      out_.Write(text.substr(start, i + 1 - start));
      out_.Put('"');
      start = i + 1;
    }
  }
  out_.Write(text.substr(start));
  out_.Put('"');
}

void CsvWriter::Row(const FieldValue* values) {
  using Kind = FieldValue::Kind;
  // values must hold at least as many entries as Begin was given columns; nothing here checks it.
  for (std::size_t i = 0; i < columns_.size(); ++i) {
    if (i > 0) out_.Put(',');
    const FieldValue& v = values[i];
    switch (v.kind) {
      case Kind::kNull:
        break;
      case Kind::kText:
        WriteText(v.bytes);
        break;
      case Kind::kNumber: {
        char* p = out_.Reserve(kMaxNumberChars);
        out_.Commit(FormatNumber(v.number, p));  // not finite: empty, as Null
        break;
      }
      case Kind::kInteger: {
        char* p = out_.Reserve(kMaxNumberChars);
        out_.Commit(FormatInteger(v.integer, p));
        break;
      }
      case Kind::kCurrency: {
        char* p = out_.Reserve(kMaxNumberChars);
        out_.Commit(FormatCurrency(v.integer, p));
        break;
      }
      case Kind::kLogical:
        out_.Write(v.logical ? "true" : "false");
        break;
      case Kind::kDate: {
        char* p = out_.Reserve(kMaxDateChars);
        std::size_t n = FormatDate(v.number, p);
        // A length of 0 means a date that has no text, so the dump stops with an error instead of
        // showing it as Null.
        if (n == 0) ThrowBadDate(columns_[i], v.number);
        out_.Commit(n);
        break;
      }
      case Kind::kBinary:
        WriteBase64(v.bytes, out_);
        break;
    }
  }
  out_.Write("\r\n");
}

}  // namespace tras_cli
