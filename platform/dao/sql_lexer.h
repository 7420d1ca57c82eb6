// The tokens of a SQL statement. Whitespace (space, tab, CR, LF) separates
// tokens and is otherwise ignored. A name is bare (ASCII letters, digits and
// "_", not starting with a digit) or bracketed ("[" up to the first "]",
// which also carries the connect text after IN); keywords are bare names that
// the parser recognises. Text literals are quoted with ' or " (the quote
// doubled inside stands for itself); numbers are decimal without exponent
// (12, 3.5, .5, 5.); dates are #m/d/yyyy# or #yyyy-mm-dd#.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace dao::sql {

enum class TokenKind {
  kEnd,        // after the last token
  kError,      // text that is no token; `text` says why, and lexing stops there
  kName,       // bare name or keyword, as written
  kBracketed,  // the text between "[" and "]"
  kText,       // quoted text, quotes removed and doubled quotes undone
  kNumber,
  kDate,
  kStar,
  kComma,
  kLParen,
  kRParen,
  kSemicolon,
  kMinus,
  kEq,
  kNe,
  kLt,
  kLe,
  kGt,
  kGe,
};

struct Token {
  TokenKind kind = TokenKind::kEnd;
  std::string text;           // kName, kBracketed, kText: the content; kError: the reason
  double number = 0;          // kNumber
  std::int32_t date = 0;      // kDate: day serial
  std::size_t offset = 0;     // where the token starts in the statement
  std::size_t length = 0;     // bytes of the statement it covers
};

// Splits `sql` into tokens. The result always ends with one kEnd or kError
// token; a kError token ends it at the first text that is no token.
std::vector<Token> Tokenize(std::string_view sql);

// Whether a kName token is the keyword `keyword` (given in upper case).
bool IsKeyword(const Token& token, std::string_view keyword);

}  // namespace dao::sql
