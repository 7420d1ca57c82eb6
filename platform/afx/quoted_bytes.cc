/*
 * Escapes bytes one at a time into a quoted ASCII string.
 */
#include "platform/afx/quoted_bytes.h"

namespace afx {

std::string QuotedBytes(std::string_view bytes) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out = "\"";
  for (char c : bytes) {
    // Unsigned, so that bytes from 0x80 up index kHex correctly: 0xE9 gives \xE9.
    const auto u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (u >= 0x20 && u < 0x7F) {
      out += c;
    } else {
      out += "\\x";
      out += kHex[u >> 4];
      out += kHex[u & 15];
    }
  }
  out += '"';
  return out;
}

}  // namespace afx
