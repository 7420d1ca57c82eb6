// The allocations behind BSTRs (layout in ole_variant.h). Small blocks are
// kept per thread for reuse, as the platform's own string cache does: a scan
// that reads texts and numbers into one variant would otherwise allocate and
// free a block for every text field. The cache is off under
// AddressSanitizer, so that a use after free is still caught. Only the BSTR
// functions of ole_variant.h call these.
#pragma once

#include <cstdint>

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

// The text bytes the allocation can hold, and the text's byte length.
std::uint32_t BstrCapacity(const char* bstr);
std::uint32_t BstrLength(const char* bstr);
// Sets the byte length (at most the capacity) and the terminating zero.
void SetBstrLength(char* bstr, std::uint32_t length);

}  // namespace afx
