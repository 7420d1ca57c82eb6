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

// Whether text holds a comma, a quote, CR or LF (what CSV must quote).
inline bool NeedsCsvQuotes(std::string_view text) {
  const char* p = text.data();
  std::size_t n = text.size();
  std::size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    std::uint64_t w;
    std::memcpy(&w, p + i, 8);
    if (HasByte(w, ',') | HasByte(w, '"') | HasByte(w, '\r') | HasByte(w, '\n')) return true;
  }
  for (; i < n; ++i) {
    char c = p[i];
    if (c == ',' || c == '"' || c == '\r' || c == '\n') return true;
  }
  return false;
}

// The index of the first byte JSON must escape (a quote, a backslash or a
// control character), or text.size() when there is none.
inline std::size_t FirstJsonEscape(std::string_view text, std::size_t from = 0) {
  const char* p = text.data();
  std::size_t n = text.size();
  std::size_t i = from;
  for (; i + 8 <= n; i += 8) {
    std::uint64_t w;
    std::memcpy(&w, p + i, 8);
    if (HasByte(w, '"') | HasByte(w, '\\') | HasLess(w, 0x20)) break;
  }
  for (; i < n; ++i) {
    auto c = static_cast<unsigned char>(p[i]);
    if (c < 0x20 || c == '"' || c == '\\') return i;
  }
  return n;
}

// The index of the first byte of 0x80 or above (a byte of a multi-byte
// character, or a stray one), or text.size() when text is ASCII.
inline std::size_t FirstHighByte(std::string_view text, std::size_t from = 0) {
  const char* p = text.data();
  std::size_t n = text.size();
  std::size_t i = from;
  for (; i + 8 <= n; i += 8) {
    std::uint64_t w;
    std::memcpy(&w, p + i, 8);
    if (w & kHighs) break;
  }
  for (; i < n; ++i) {
    if (static_cast<unsigned char>(p[i]) >= 0x80) return i;
  }
  return n;
}

}  // namespace text_scan
}  // namespace tras_host
