// Bytes read a word at a time, for the decoders that look at eight bytes of
// a field at once: a word of eight bytes read whatever its alignment (the
// first byte in the lowest byte of the word, as x86 and the tests' machines
// load it), a shorter piece read without touching a byte outside it, and
// the masks the decoders test words with.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace xbase::byte_words {

// The top bit of every byte: set in a byte above 0x7F.
constexpr std::uint64_t kHighBits = 0x8080808080808080ull;

inline std::uint64_t Load8(const void* p) {
  std::uint64_t word;
  std::memcpy(&word, p, 8);
  return word;
}

// The count (1 to 7) bytes at p in the low bytes of a word, read without
// touching a byte outside them: two overlapping loads, or three single
// bytes; the word's other bytes are 0.
inline std::uint64_t LoadShort(const void* at, std::size_t count) {
  const auto* p = static_cast<const unsigned char*>(at);
  if (count >= 4) {
    std::uint32_t a, b;
    std::memcpy(&a, p, 4);
    std::memcpy(&b, p + count - 4, 4);
    return a | static_cast<std::uint64_t>(b) << (8 * (count - 4));
  }
  return p[0] | static_cast<std::uint64_t>(p[count / 2]) << (8 * (count / 2)) |
         static_cast<std::uint64_t>(p[count - 1]) << (8 * (count - 1));
}

// The n low bytes of a word (n <= 8), as a mask.
inline std::uint64_t LowBytes(std::size_t n) {
  return n >= 8 ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * n)) - 1;
}

}  // namespace xbase::byte_words
