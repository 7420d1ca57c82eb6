/*
 * Writes rows of field values as CSV records to the output stream. Begin must come before Row: it
 * keeps the columns, whose number tells Row how many entries of values to read. Keys and text pass
 * through WriteText, the one place that adds quotes.
 */
#include "host/format/csv_writer.h"

#include "host/format/base64.h"
#include "host/format/text_scan.h"
#include "host/format/value_text.h"

namespace tras_host {

void CsvWriter::Begin(const std::vector<Column>& columns) {
  columns_ = columns;
  std::vector<std::string> keys = ColumnKeys(columns_);
  for (std::size_t i = 0; i < keys.size(); ++i) {
    if (i > 0) out_.Put(',');
    WriteText(keys[i]);
  }
  out_.Write("\r\n");
}

void CsvWriter::WriteText(std::string_view text) {
  // Empty text takes the quoted path although nothing in it needs quotes, so that it differs from
  // the nothing written for Null.
  if (!text.empty() && !text_scan::NeedsCsvQuotes(text)) {
    out_.Write(text);
    return;
  }
  out_.Put('"');
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // The piece written ends with the quote itself and the Put doubles it: a"b goes out as a",
    // then ", then b.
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
  for (std::size_t i = 0; i < columns_.size(); ++i) {
    if (i > 0) out_.Put(',');
    const FieldValue& v = values[i];
    switch (v.kind) {
      case Kind::kNull:
        break;
      case Kind::kText:
        WriteText(v.bytes);
        break;
      case Kind::kNumber:
      case Kind::kDigits:
      case Kind::kInteger:
      case Kind::kCurrency:
        WriteNumber(v, out_);  // not finite: nothing, as Null
        break;
      case Kind::kLogical:
        WriteLogical(v, out_);
        break;
      case Kind::kDate:
        WriteDate(v, false, out_);
        break;
      case Kind::kBinary:
        WriteBase64(v.bytes, out_);
        break;
    }
  }
  out_.Write("\r\n");
}

}  // namespace tras_host
