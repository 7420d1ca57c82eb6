/*
 * Rewrites text so that control characters and stray bytes show as ASCII escapes.
 * AppendVisibleText goes through the input once from left to right; printable ASCII is copied, and
 * for a byte of 0x80 or above Utf8Length decides whether a whole sequence is copied or one byte
 * escaped.
 */
#include "host/base/visible_text.h"

#include <cstdio>

namespace tras_host {
namespace {

bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// The length of the valid UTF-8 sequence that starts at text[i] (a lead
// byte of 0x80 or above), or 0 when it is not one: no overlong form, no
// surrogate, nothing above U+10FFFF.
std::size_t Utf8Length(std::string_view text, std::size_t i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(i);
  std::size_t length = 0;
  // The lead bytes below narrow this range: E0 and F0 to bar overlong forms, ED to bar surrogates,
  // F4 to stop at U+10FFFF.
  unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  // Must come before the reads below, which would otherwise run past the end of a sequence cut
  // short.
  if (i + length > text.size()) return 0;
  if (byte(i + 1) < low || byte(i + 1) > high) return 0;
  for (std::size_t k = 2; k < length; ++k) {
    if (!IsContinuation(byte(i + k))) return 0;
  }
  return length;
}

void AppendEscape(const char* format, unsigned value, std::string* out) {
  char buf[8];
  int n = std::snprintf(buf, sizeof buf, format, value);
  out->append(buf, static_cast<std::size_t>(n));
}

}  // namespace

void AppendVisibleText(std::string_view text, std::string* out) {
  out->reserve(out->size() + text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c >= 0x20 && c < 0x7F) {
      out->push_back(static_cast<char>(c));
      ++i;
    } else if (c == '\t') {
      out->append("\\t");
      ++i;
    } else if (c == '\n') {
      out->append("\\n");
      ++i;
    } else if (c == '\r') {
      out->append("\\r");
      ++i;
    } else if (c < 0x80) {
      AppendEscape("\\x%02x", c, out);
      ++i;
    } else if (std::size_t length = Utf8Length(text, i); length == 0) {
      // Steps over one byte only, so what follows is judged afresh: E2 before "A" gives "\xe2A".
      AppendEscape("\\x%02x", c, out);
      ++i;
    } else if (c == 0xC2 && static_cast<unsigned char>(text[i + 1]) <= 0x9F) {
      AppendEscape("\\u%04x", static_cast<unsigned char>(text[i + 1]), out);  // a C1 control
      i += 2;
    } else {
      out->append(text.substr(i, length));
      i += length;
    }
  }
}

std::string VisibleText(std::string_view text) {
  std::string out;
  AppendVisibleText(text, &out);
  return out;
}

}  // namespace tras_host
