// What a name is in the engine's SQL, the same whatever the locale: the one
// rule for the lexer, for the recordset's shorthand of a table's name alone
// for all of that table, and for the hosts that build or rewrite statements.
#pragma once

#include <string_view>

#include "platform/afx/ascii.h"

namespace dao::sql {

// A character of a bare (unbracketed) name: an ASCII letter, digit or "_".
// No byte of another character (a Polish letter in any code page) is one:
// such names go in brackets.
constexpr bool IsNameChar(char c) {
  return afx::IsAsciiLetter(c) || afx::IsAsciiDigit(c) || c == '_';
}

// Keywords, names and the keys of a connect text compare without regard to
// case: ASCII letters only, whatever the locale (afx::AsciiUpper).
using afx::AsciiUpper;

// Whether `text` is one table's name and nothing else, so that it stands for
// all of that table: name characters alone ("KSIEGA", "dok23"), or one name
// in brackets ("[A-B]", with no "]" inside).
bool IsTableNameAlone(std::string_view text);

}  // namespace dao::sql
