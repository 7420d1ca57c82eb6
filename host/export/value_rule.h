// The one rule for the values of an export, whatever the target: a value
// that either target would refuse or change is refused for both, with the
// same reason, and fails its table (the rows before it stay). Per column
// kind (export_column.h), a value is accepted when it is
//
//   text, memo         NULL or UTF-8 text without a NUL (PostgreSQL's text
//                      holds no NUL; a binary block in a text memo is refused:
//                      only a binary column holds bytes)
//   integer            NULL or a whole number of -2^63 .. 2^63-1 (1.5 in an
//                      N(5,0) field is refused, as bigint refuses it)
//   decimal            NULL or a finite number with no more digits after the
//                      point than declared (trailing zeros aside) and no more
//                      before it than the length less the decimals
//                      (numeric(length, decimals) would round or refuse it)
//   date               NULL or a whole day of the years 100 to 9999
//   logical            NULL or a logical value
//   binary             NULL, bytes or text
//
// and the accepted value's canonical form is what TableChecksum hashes.
#pragma once

#include <string>
#include <string_view>

#include "host/export/export_column.h"
#include "host/format/field_value.h"

namespace tras_host {

// Room for a canonical number or date.
constexpr std::size_t kCanonicalChars = 448;

// Applies the rule to v in column c. When accepted, returns true and sets
// *tag and *bytes to its canonical form (bytes viewing v or buf, which
// needs kCanonicalChars bytes); else returns false with *why saying what is
// wrong with the value ("stores 1.5, which is no whole number ...").
bool CanonicalValue(const ExportColumn& c, const FieldValue& v, char* buf, char* tag, std::string_view* bytes,
                    std::string* why);

// The canonical decimal text of a number written "[-+]digits[.digits]" (at
// least one digit) into buf (text.size() + 2 bytes); false for any other
// text. *fraction and *integer get the digits after and before the point
// that the canonical text keeps.
bool CanonicalDecimal(std::string_view text, char* buf, std::string_view* out, int* integer, int* fraction);

// Whether text is valid UTF-8 without a NUL.
bool IsCleanUtf8(std::string_view text);

}  // namespace tras_host
