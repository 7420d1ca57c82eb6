#include "platform/afx/utf8.h"

namespace afx {
namespace {

// What a lead byte allows: the length of its sequence, the bits it gives
// the code point, and the range of the byte after it. The narrower ranges
// are what rule out overlong forms (E0, F0), surrogates (ED) and values
// above U+10FFFF (F4); every later byte is a plain continuation, 80 to BF.
struct Lead {
  std::size_t length = 0;
  char32_t bits = 0;
  unsigned char second_low = 0x80;
  unsigned char second_high = 0xBF;
};

Lead LeadOf(unsigned char b) {
  Lead lead;
  if (b >= 0xC2 && b <= 0xDF) {
    lead.length = 2;
    lead.bits = b & 0x1F;
  } else if (b >= 0xE0 && b <= 0xEF) {
    lead.length = 3;
    lead.bits = b & 0x0F;
    if (b == 0xE0) lead.second_low = 0xA0;
    if (b == 0xED) lead.second_high = 0x9F;
  } else if (b >= 0xF0 && b <= 0xF4) {
    lead.length = 4;
    lead.bits = b & 0x07;
    if (b == 0xF0) lead.second_low = 0x90;
    if (b == 0xF4) lead.second_high = 0x8F;
  }
  return lead;
}

}  // namespace

Utf8Char DecodeUtf8(std::string_view text) {
  if (text.empty()) return {};
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  if (byte(0) < 0x80) return {byte(0), 1};
  const Lead lead = LeadOf(byte(0));
  if (lead.length == 0 || text.size() < lead.length) return {};
  if (byte(1) < lead.second_low || byte(1) > lead.second_high) return {};
  char32_t code_point = lead.bits;
  for (std::size_t k = 1; k < lead.length; ++k) {
    if ((byte(k) & 0xC0) != 0x80) return {};
    code_point = (code_point << 6) | (byte(k) & 0x3F);
  }
  return {code_point, lead.length};
}

}  // namespace afx
