// The engine's text collation and the ORDER BY order of values. Text compares
// case-insensitively letter by letter: ASCII letters and the accented Latin
// letters (Latin-1 and Latin Extended-A) fold to one letter whatever their
// case, and letters sort alphabetically with the Polish letters in Polish
// order (a < ą < b < c < ć ... l < ł ... z < ź < ż); other accented letters
// follow their base letter and its Polish variant. Digits and ASCII
// punctuation sort before letters, every other character after them in code
// point order, and bytes that are not UTF-8 after everything.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/xbase/value.h"

namespace dao::sql {

// Decodes the UTF-8 character at text[*pos] and advances *pos past it.
// Precondition: *pos < text.size(). A byte that does not start a well-formed
// sequence (overlong, surrogate, cut short, stray continuation) is consumed
// alone and yields kMalformedBase + the byte, so every input decodes.
constexpr char32_t kMalformedBase = 0x110000;
char32_t DecodeUtf8(std::string_view text, std::size_t* pos);

// The collation weight of one character: equal for the two cases of a letter,
// ordered as the file comment describes.
std::uint32_t CollationWeight(char32_t c);

// Compares texts by collation weight only: <0, 0, >0. 'abc' and 'ABC' are
// equal. This is the equality and order of WHERE.
int CompareTextFolded(std::string_view a, std::string_view b);

// Compares texts by weight and then by bytes, so that only identical texts
// are equal: the total order of ORDER BY.
int CompareText(std::string_view a, std::string_view b);

// Appends the binary sort key of `text` to *out: keys compare byte by byte
// (as memcmp, a shorter key that is a prefix of a longer one first) exactly
// as CompareText compares their texts, and two keys are equal only for equal
// texts. One byte per ASCII character and per letter of the table, four per
// other character, then a 0 byte and the text itself for the tie of texts
// that differ only in case. A sort builds a key once per text and then
// compares bytes alone.
void AppendSortKey(std::string_view text, std::string* out);

// ORDER BY comparison of two values of one column: <0, 0, >0. Null sorts
// first; text by CompareText; numbers, dates and logicals by value (False
// before True); binary by bytes. Values of different kinds (which one column
// never holds) order by kind, so the order stays total.
int CompareValues(const xbase::Value& a, const xbase::Value& b);

}  // namespace dao::sql
