// JsonlWriter: JSON Lines in UTF-8, one object per row and "\n" after each.
// Keys are the field names as the table stores them, in field order, made
// distinct where names repeat (ColumnKeys). Text (memos included) is a JSON
// string, numbers JSON numbers: N and F the digits the table stores, in
// normal form, others in their shortest exact form; dates "YYYY-MM-DD",
// logicals true/false, Null null and binary
// memos Base64 strings. A number that is not finite, which JSON cannot
// write, is null.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "host/format/table_writer.h"

namespace tras_host {

class JsonlWriter : public TableWriter {
 public:
  explicit JsonlWriter(OutputStream& out) : out_(out) {}
  void Begin(const std::vector<Column>& columns) override;
  void Row(const FieldValue* values) override;

  // Appends text as a JSON string, quotes included, to out: quote, backslash
  // and control characters escaped, valid UTF-8 as it is, and a byte that
  // is no part of valid UTF-8 (a name from the file system may hold one) as
  // the lone surrogate \udcXX, XX its value: every line is valid UTF-8.
  static void WriteString(std::string_view text, OutputStream& out);

 private:
  OutputStream& out_;
  std::vector<Column> columns_;
  // Per column: the text that goes before its value ("{\"NAME\":" or
  // ",\"NAME\":"), built once.
  std::vector<std::string> prefixes_;
};

}  // namespace tras_host
