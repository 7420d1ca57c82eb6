// CsvWriter: RFC 4180 CSV in UTF-8. A header row of the column keys (the
// field names, made distinct where they repeat: ColumnKeys), then
// one record per row, fields separated by "," and records ended by CRLF.
// A field is quoted (with inner quotes doubled) when it holds a comma, a
// quote, CR or LF. Null is an empty field; empty text is "" so that the two
// stay apart. N and F numbers are the digits the table stores, in normal
// form; other numbers in their shortest exact form; dates YYYY-MM-DD,
// logicals true/false, binary memos Base64.
#pragma once

#include <string_view>
#include <vector>

#include "host/format/table_writer.h"

namespace tras_host {

class CsvWriter : public TableWriter {
 public:
  explicit CsvWriter(OutputStream& out) : out_(out) {}
  void Begin(const std::vector<Column>& columns) override;
  void Row(const FieldValue* values) override;

 private:
  void WriteText(std::string_view text);

  OutputStream& out_;
  std::vector<Column> columns_;
};

}  // namespace tras_host
