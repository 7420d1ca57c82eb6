#include "host/format/jsonl_writer.h"

#include <cstdint>
#include <cstring>

#include "host/format/base64.h"
#include "host/format/text_scan.h"
#include "host/format/value_text.h"
#include "platform/afx/utf8.h"

namespace tras_host {
namespace {

// The length of the valid UTF-8 character at text[i], or 0 when text[i]
// is a stray byte, one that is no part of valid UTF-8.
std::size_t CharLength(std::string_view text, std::size_t i) {
  const auto c = static_cast<unsigned char>(text[i]);
  if (c < 0x80) return 1;
  // A character of two bytes (every Polish letter) is told here, the way
  // DecodeUtf8 tells it: a lead byte C2 to DF and one continuation byte.
  if (c >= 0xc2 && c <= 0xdf && i + 1 < text.size() && (static_cast<unsigned char>(text[i + 1]) & 0xc0) == 0x80) {
    return 2;
  }
  return afx::DecodeUtf8(text.substr(i)).length;
}

// Whether text holds a stray byte. Values decoded through a code page never
// do; names from the file system and raw bytes may.
bool HasStrayByte(std::string_view text) {
  for (std::size_t i = text_scan::FirstHighByte(text); i < text.size(); i = text_scan::FirstHighByte(text, i)) {
    std::size_t length = CharLength(text, i);
    if (length == 0) return true;
    i += length;
  }
  return false;
}

// The escaped form of text appended to a std::string: for the keys, built
// once, for the odd character that needs escaping and for text with stray
// bytes. A stray byte XX is written as the lone surrogate \udcXX (U+DC80
// to U+DCFF), which no valid UTF-8 text holds: the line stays valid UTF-8,
// and a reader that decodes surrogates as escaped bytes (os.fsencode in
// Python) gets the stored bytes back, so that a file name can be opened.
void AppendEscaped(std::string_view text, std::string* out) {
  static const char kHex[] = "0123456789abcdef";
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char ch = text[i];
    auto c = static_cast<unsigned char>(ch);
    if (c >= 0x80) {
      std::size_t length = CharLength(text, i);
      if (length == 0) {
        *out += "\\udc";
        *out += kHex[c >> 4];
        *out += kHex[c & 15];
      } else {
        out->append(text.substr(i, length));
        i += length - 1;
      }
      continue;
    }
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

// Whether text goes out as it is: valid UTF-8 without a byte that JSON
// escapes. One pass, eight bytes at a time: a word with a byte to escape
// ends it, and only the characters above 0x7F (a Polish letter is two bytes)
// are looked at one by one.
bool IsPlainJsonText(std::string_view text) {
  const char* p = text.data();
  const std::size_t n = text.size();
  std::size_t i = 0;
  while (i + 8 <= n) {
    std::uint64_t w;
    std::memcpy(&w, p + i, 8);
    if (text_scan::HasByte(w, '"') | text_scan::HasByte(w, '\\') | text_scan::HasLess(w, 0x20)) return false;
    const std::uint64_t high = w & text_scan::kHighs;
    if (high == 0) {
      i += 8;
      continue;
    }
    // Past the ASCII bytes before the first high one, and its character.
    i += static_cast<std::size_t>(__builtin_ctzll(high)) / 8;
    const std::size_t length = CharLength(text, i);
    if (length == 0) return false;
    i += length;
  }
  for (; i < n;) {
    const auto c = static_cast<unsigned char>(p[i]);
    if (c < 0x80) {
      if (c < 0x20 || c == '"' || c == '\\') return false;
      ++i;
      continue;
    }
    const std::size_t length = CharLength(text, i);
    if (length == 0) return false;
    i += length;
  }
  return true;
}

}  // namespace

void JsonlWriter::WriteString(std::string_view text, OutputStream& out) {
  out.Put('"');
  if (IsPlainJsonText(text)) {
    // The usual text: written as it is.
    out.Write(text);
    out.Put('"');
    return;
  }
  if (HasStrayByte(text)) {
    std::string escaped;
    AppendEscaped(text, &escaped);
    out.Write(escaped);
    out.Put('"');
    return;
  }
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
  std::vector<std::string> keys = ColumnKeys(columns_);
  for (std::size_t i = 0; i < keys.size(); ++i) {
    std::string prefix = i == 0 ? "{\"" : ",\"";
    AppendEscaped(keys[i], &prefix);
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
        out_.Put('"');
        WriteBase64(v.bytes, out_);
        out_.Put('"');
        break;
    }
  }
  out_.Write("}\n");
}

}  // namespace tras_host
