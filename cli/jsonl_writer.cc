#include "cli/jsonl_writer.h"

#include "cli/base64.h"
#include "cli/date_format.h"
#include "cli/number_format.h"
#include "cli/text_scan.h"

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
  for (std::size_t i = 0; i < columns_.size(); ++i) {
    std::string prefix = i == 0 ? "{\"" : ",\"";
    AppendEscaped(columns_[i].name, &prefix);
    prefix += "\":";
    prefixes_.push_back(std::move(prefix));
  }
}

void JsonlWriter::Row(const FieldValue* values) {
  using Kind = FieldValue::Kind;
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
      case Kind::kNumber: {
        char* p = out_.Reserve(kMaxNumberChars);
        std::size_t n = FormatNumber(v.number, p);
        if (n == 0) {
          out_.Write("null");
        } else {
          out_.Commit(n);
        }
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
        char* p = out_.Reserve(kMaxDateChars + 2);
        std::size_t n = FormatDate(v.number, p + 1);
        if (n == 0) ThrowBadDate(columns_[i], v.number);
        p[0] = '"';
        p[n + 1] = '"';
        out_.Commit(n + 2);
        break;
      }
      case Kind::kBinary:
        out_.Put('"');
        WriteBase64(v.bytes, out_);
        out_.Put('"');
        break;
    }
  }
  out_.Write("}\n");
}

}  // namespace tras_cli
