/*
 * Writes table rows as JSON Lines, one object per row. Begin escapes the column keys once and
 * stores them with their punctuation; Row then writes a stored prefix and a value for each column,
 * so Begin has to come before Row. Text values go through WriteString, which copies plain
 * stretches whole and stops at the characters that need an escape.
 */
#include "cli/jsonl_writer.h"

#include "cli/base64.h"
#include "cli/text_scan.h"
#include "cli/value_text.h"

namespace tras_cli {
namespace {

// The escaped form of text appended to a std::string: for the keys, built
// once, and for the odd character that needs escaping.
void AppendEscaped(std::string_view text, std::string* out) {
  static const char kHex[] = "0123456789abcdef";
  for (char ch : text) {
    auto c = static_cast<unsigned char>(ch);
    switch (c) {
      case '"': *out += "\\\""; break;
      case '\\': *out += "\\\\"; break;
      case '\n': *out += "\\n"; break;
      case '\r': *out += "\\r"; break;
      case '\t': *out += "\\t"; break;
      case '\b': *out += "\\b"; break;
      case '\f': *out += "\\f"; break;
      default:
        if (c < 0x20) {
          *out += "\\u00";
          *out += kHex[c >> 4];
          *out += kHex[c & 15];
        } else {
          *out += ch;
        }
    }
  }
}

}  // namespace

void JsonlWriter::WriteString(std::string_view text, OutputStream& out) {
  out.Put('"');
  std::size_t start = 0;
  // For a"b it writes a, then the escaped quote, and leaves b to the write after the loop.
  for (std::size_t i = text_scan::FirstJsonEscape(text); i < text.size();
       i = text_scan::FirstJsonEscape(text, start)) {
    out.Write(text.substr(start, i - start));
    std::string escaped;
    AppendEscaped(text.substr(i, 1), &escaped);
    out.Write(escaped);
    start = i + 1;
  }
  out.Write(text.substr(start));
  out.Put('"');
}

void JsonlWriter::Begin(const std::vector<Column>& columns) {
  columns_ = columns;
  prefixes_.clear();
  std::vector<std::string> keys = ColumnKeys(columns_);
  for (std::size_t i = 0; i < keys.size(); ++i) {
    // Columns name and year give {"name": and ,"year": as prefixes, so the opening brace comes
    // with the first one.
    std::string prefix = i == 0 ? "{\"" : ",\"";
    AppendEscaped(keys[i], &prefix);
    prefix += "\":";
    prefixes_.push_back(std::move(prefix));
  }
}

void JsonlWriter::Row(const FieldValue* values) {
  using Kind = FieldValue::Kind;
  // Without columns there is no prefix to bring the brace; the row is then {}.
  if (columns_.empty()) out_.Put('{');
  for (std::size_t i = 0; i < columns_.size(); ++i) {
    out_.Write(prefixes_[i]);
    const FieldValue& v = values[i];
    switch (v.kind) {
      case Kind::kNull:
        out_.Write("null");
        break;
      case Kind::kText:
        WriteString(v.bytes, out_);
        break;
      case Kind::kNumber:
      case Kind::kDigits:
      case Kind::kInteger:
      case Kind::kCurrency:
        if (!WriteNumber(v, out_)) out_.Write("null");
        break;
      case Kind::kLogical:
        WriteLogical(v, out_);
        break;
      case Kind::kDate:
        WriteDate(v, true, out_);
        break;
      case Kind::kBinary:
        // Base64 has no character that JSON escapes, so it needs quotes but not WriteString.
        out_.Put('"');
        WriteBase64(v.bytes, out_);
        out_.Put('"');
        break;
    }
  }
  out_.Write("}\n");
}

}  // namespace tras_cli
