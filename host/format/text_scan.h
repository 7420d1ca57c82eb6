// Fast scans of field text for the bytes that make a writer quote or escape
// it, eight bytes at a time (bit tricks on 64-bit words, so no byte of
// ordinary text costs a branch). Bytes of multi-byte UTF-8 characters are
// all 0x80 or above and never match.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace tras_host {
namespace text_scan {

constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
constexpr std::uint64_t kHighs = 0x8080808080808080ULL;

// Non-zero when some byte of w is zero.
inline std::uint64_t HasZero(std::uint64_t w) { return (w - kOnes) & ~w & kHighs; }
// Non-zero when some byte of w equals c.
inline std::uint64_t HasByte(std::uint64_t w, unsigned char c) { return HasZero(w ^ (kOnes * c)); }
// Non-zero when some byte of w is below n (n <= 128).
inline std::uint64_t HasLess(std::uint64_t w, unsigned char n) { return (w - kOnes * n) & ~w & kHighs; }

// The index of the first byte from `from` on for which in_byte holds, or
// text.size() when there is none: the words of eight bytes in which in_word
// finds none are passed over whole, the rest looked at byte by byte.
template <typename WordTest, typename ByteTest>
inline std::size_t FirstMatch(std::string_view text, std::size_t from, WordTest in_word, ByteTest in_byte) {
  const char* p = text.data();
  const std::size_t n = text.size();
  std::size_t i = from;
  for (; i + 8 <= n; i += 8) {
    std::uint64_t w;
    std::memcpy(&w, p + i, 8);
    if (in_word(w)) break;
  }
  for (; i < n; ++i) {
    if (in_byte(static_cast<unsigned char>(p[i]))) return i;
  }
  return n;
}

// Whether text holds a comma, a quote, CR or LF (what CSV must quote).
inline bool NeedsCsvQuotes(std::string_view text) {
  return FirstMatch(
             text, 0,
             [](std::uint64_t w) { return (HasByte(w, ',') | HasByte(w, '"') | HasByte(w, '\r') | HasByte(w, '\n')) != 0; },
             [](unsigned char c) { return c == ',' || c == '"' || c == '\r' || c == '\n'; }) != text.size();
}

// The index of the first byte JSON must escape (a quote, a backslash or a
// control character), or text.size() when there is none.
inline std::size_t FirstJsonEscape(std::string_view text, std::size_t from = 0) {
  return FirstMatch(
      text, from, [](std::uint64_t w) { return (HasByte(w, '"') | HasByte(w, '\\') | HasLess(w, 0x20)) != 0; },
      [](unsigned char c) { return c < 0x20 || c == '"' || c == '\\'; });
}

// The index of the first byte of 0x80 or above (a byte of a multi-byte
// character, or a stray one), or text.size() when text is ASCII.
inline std::size_t FirstHighByte(std::string_view text, std::size_t from = 0) {
  return FirstMatch(
      text, from, [](std::uint64_t w) { return (w & kHighs) != 0; }, [](unsigned char c) { return c >= 0x80; });
}

}  // namespace text_scan
}  // namespace tras_host
