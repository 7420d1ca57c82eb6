// The allocations behind BSTRs (layout in ole_variant.h). Small blocks are
// kept per thread for reuse, as the platform's own string cache does: a scan
// that reads texts and numbers into one variant would otherwise allocate and
// free a block for every text field. The cache is off under
// AddressSanitizer, so that a use after free is still caught. Only the BSTR
// functions of ole_variant.h call these (COleVariant::TextView reads the
// length inline).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/afx/types.h"

namespace afx {

// A BSTR able to hold at least `capacity` bytes, holding `length` bytes
// (length <= capacity) copied from src, or zeros when src is null; null
// without memory.
char* NewBstr(const char* src, std::uint32_t length, std::uint32_t capacity);
// Gives a BSTR from NewBstr back, to the thread's cache or to the heap. A
// BSTR freed on another thread than the one that made it is fine: blocks
// carry no owner.
void FreeBstr(char* bstr);

// The allocation starts kBstrHeader bytes before the text: its capacity,
// then the text's length, each a 32-bit word. The accessors are inline: a
// scan reads and sets them once per text value.
constexpr std::size_t kBstrHeader = 8;
constexpr std::size_t kBstrCapacityAt = 0;
constexpr std::size_t kBstrLengthAt = 4;

// The text bytes the allocation can hold, and the text's byte length.
inline std::uint32_t BstrCapacity(const char* bstr) {
  std::uint32_t value;
  std::memcpy(&value, bstr - kBstrHeader + kBstrCapacityAt, sizeof value);
  return value;
}
inline std::uint32_t BstrLength(const char* bstr) {
  std::uint32_t value;
  std::memcpy(&value, bstr - kBstrHeader + kBstrLengthAt, sizeof value);
  return value;
}
// Sets the byte length (at most the capacity) and the terminating zero.
inline void SetBstrLength(char* bstr, std::uint32_t length) {
  std::memcpy(bstr - kBstrHeader + kBstrLengthAt, &length, sizeof length);
  bstr[length] = '\0';
}

}  // namespace afx
