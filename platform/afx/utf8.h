// UTF-8, the encoding of the platform's text, one character at a time, with
// the rules of RFC 3629: the shortest form only, no surrogates, nothing
// above U+10FFFF.
#pragma once

#include <cstddef>
#include <string_view>

#include "platform/afx/types.h"

namespace afx {

struct Utf8Char {
  char32_t code_point = 0;
  // Bytes of the sequence (1 to 4); 0 when no valid sequence starts here.
  std::size_t length = 0;
};

// The character that text starts with. Length 0 when its first byte starts
// no valid sequence: a continuation byte, C0, C1 or F5 to FF; a sequence
// that text cuts short or that a byte other than a continuation breaks; an
// overlong form; a surrogate (U+D800 to U+DFFF); a value above U+10FFFF.
// An empty text gives length 0 too.
AFX_EXPORT Utf8Char DecodeUtf8(std::string_view text);

}  // namespace afx
