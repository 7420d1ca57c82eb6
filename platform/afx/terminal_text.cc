/*
 * Walks the text one decoded character at a time, copying printable ones byte for byte and writing
 * a visible replacement for the rest.
 */
#include "platform/afx/terminal_text.h"

#include <cstdio>

#include "platform/afx/utf8.h"

namespace afx {

std::string ForTerminal(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    const Utf8Char c = DecodeUtf8(text.substr(i));
    if (c.length == 0) {
      out += '?';
      // Skips one byte only, so a valid character right after a broken sequence is still found.
      ++i;
      continue;
    }
    if (c.code_point < 0x20 || c.code_point == 0x7F) {
      out += '^';
      // Flipping bit 6 gives the caret's partner: 0x1B becomes 0x5B, "[", and 0x7F becomes 0x3F,
      // "?".
      out += static_cast<char>(c.code_point ^ 0x40);
    } else if (c.code_point >= 0x80 && c.code_point <= 0x9F) {
      char code[16];
      std::snprintf(code, sizeof code, "<U+%04X>", static_cast<unsigned>(c.code_point));
      out += code;
    } else {
      out.append(text, i, c.length);
    }
    i += c.length;
  }
  return out;
}

}  // namespace afx
