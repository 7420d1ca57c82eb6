/*
 * Turns statement text into a list of tokens in one pass from left to right. Tokenize skips
 * blanks, ReaderAt chooses a reader by the first character, and that reader fills in the token and
 * reports where it ends, which is where the next round starts. Errors are not thrown: a reader's
 * reason becomes the text of a final kError token. Otherwise the list closes with a
 * default-constructed Token placed at the end of the text. Keywords come out as ordinary names,
 * which IsKeyword tells apart.
 */
#include "platform/dao/sql_lexer.h"

#include <charconv>
#include <optional>
#include <system_error>

#include "platform/afx/ascii.h"
#include "platform/afx/calendar.h"
#include "platform/dao/sql_name.h"

namespace dao::sql {
namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
// A bare name starts with a name character that is no digit (a digit starts a number).
bool IsNameStart(char c) { return IsNameChar(c) && !afx::IsAsciiDigit(c); }

// Parses up to `max_digits` (at least one) decimal digits at s[*pos].
bool ReadDigits(std::string_view s, std::size_t* pos, std::size_t min_digits,
                std::size_t max_digits, int* out) {
  // Works on local copies, so *pos and *out change only on success. The limit on digits also keeps
  // the int from overflowing: callers ask for at most four.
  std::size_t i = *pos;
  int v = 0;
  while (i < s.size() && afx::IsAsciiDigit(s[i]) && i - *pos < max_digits) v = v * 10 + (s[i++] - '0');
  if (i - *pos < min_digits) return false;
  *pos = i;
  *out = v;
  return true;
}

// A date literal's content: "m/d/yyyy" (month and day of one or two digits)
// or "yyyy-mm-dd". False unless it is one of them and a real date.
bool ParseDateLiteral(std::string_view s, std::int32_t* serial) {
  int year = 0, month = 0, day = 0;
  std::size_t pos = 0;
  int first = 0;
  if (!ReadDigits(s, &pos, 1, 4, &first) || pos >= s.size()) return false;
  // Reading began at 0, so pos is the number of digits read. One or two digits before "/" are a
  // month, and exactly four before "-" are a year; "2024/1/5" and "24-1-5" both fail.
  if (s[pos] == '/' && pos <= 2) {
    month = first;
    ++pos;
    if (!ReadDigits(s, &pos, 1, 2, &day) || pos >= s.size() || s[pos] != '/') return false;
    ++pos;
    if (!ReadDigits(s, &pos, 4, 4, &year)) return false;
  } else if (s[pos] == '-' && pos == 4) {
    year = first;
    ++pos;
    if (!ReadDigits(s, &pos, 1, 2, &month) || pos >= s.size() || s[pos] != '-') return false;
    ++pos;
    if (!ReadDigits(s, &pos, 1, 2, &day)) return false;
  } else {
    return false;
  }
  // Anything left over fails, even a blank or a fifth digit of the year, and only then is the
  // calendar asked whether the day exists, which refuses 2/30/2024.
  if (pos != s.size() || !afx::calendar::IsValidDate(year, month, day)) return false;
  *serial = afx::calendar::SerialFromDate(year, month, day);
  return true;
}

// The operators and punctuation, longest first where one starts another.
struct Symbol {
  std::string_view text;
  TokenKind kind;
};
// ReadSymbol takes the first match, so "<>" and "<=" must stay ahead of "<"; otherwise "<=" would
// be read as "<" and then "=".
constexpr Symbol kSymbols[] = {
    {"<>", TokenKind::kNe},    {"<=", TokenKind::kLe},     {">=", TokenKind::kGe},
    {"<", TokenKind::kLt},     {">", TokenKind::kGt},      {"=", TokenKind::kEq},
    {"*", TokenKind::kStar},   {",", TokenKind::kComma},   {"(", TokenKind::kLParen},
    {")", TokenKind::kRParen}, {";", TokenKind::kSemicolon}, {"-", TokenKind::kMinus},
};

// Reads the token at `pos` of `sql` (not a blank, not the end) into *t and
// returns where it ends, or returns nothing and sets *why to the reason the
// text there is no token. One function per kind of token, by its first
// character.
using TokenReader = std::optional<std::size_t> (*)(std::string_view sql, std::size_t pos, Token* t,
                                                   const char** why);

// Cannot fail, since ReaderAt has already checked the first character. The name keeps its case as
// written.
std::optional<std::size_t> ReadName(std::string_view sql, std::size_t pos, Token* t, const char**) {
  std::size_t end = pos;
  while (end < sql.size() && IsNameChar(sql[end])) ++end;
  t->kind = TokenKind::kName;
  t->text.assign(sql.substr(pos, end - pos));
  return end;
}

// Accepts the forms "12", "12.", "12.5" and ".5". A minus sign is not part of the number, because
// ReaderAt sends only a digit or a dot here.
std::optional<std::size_t> ReadNumber(std::string_view sql, std::size_t pos, Token* t,
                                      const char** why) {
  std::size_t end = pos;
  while (end < sql.size() && afx::IsAsciiDigit(sql[end])) ++end;
  if (end < sql.size() && sql[end] == '.') {
    ++end;
    while (end < sql.size() && afx::IsAsciiDigit(sql[end])) ++end;
  }
  // A number must not run straight into a name or a second dot: "1.2.3" is one error, not the two
  // numbers 1.2 and .3.
  if (end < sql.size() && (IsNameChar(sql[end]) || sql[end] == '.')) {
    *why = "malformed number";
    return std::nullopt;
  }
  // from_chars ignores the locale, so the decimal mark is a dot everywhere, and it needs no
  // terminating zero. The fixed format admits no exponent.
  const auto [ptr, ec] =
      std::from_chars(sql.data() + pos, sql.data() + end, t->number, std::chars_format::fixed);
  if (ec != std::errc() || ptr != sql.data() + end) {
    *why = "number out of range";
    return std::nullopt;
  }
  t->kind = TokenKind::kNumber;
  return end;
}

// 'text' or "text": the quote doubled inside stands for itself.
std::optional<std::size_t> ReadText(std::string_view sql, std::size_t pos, Token* t, const char** why) {
  // The other quote character is ordinary text inside. 'it''s' yields it's: at the first inner
  // quote the next character is also a quote, so one is stored and both are skipped. Two quotes
  // alone give an empty text.
  const char quote = sql[pos];
  for (std::size_t i = pos + 1; i < sql.size(); ++i) {
    if (sql[i] != quote) {
      t->text.push_back(sql[i]);
    } else if (i + 1 < sql.size() && sql[i + 1] == quote) {
      t->text.push_back(quote);
      ++i;
    } else {
      t->kind = TokenKind::kText;
      return i + 1;
    }
  }
  *why = "text literal without its closing quote";
  return std::nullopt;
}

std::optional<std::size_t> ReadBracketed(std::string_view sql, std::size_t pos, Token* t,
                                         const char** why) {
  // Everything up to the first "]" is the name, blanks and punctuation included, so a bracketed
  // name cannot itself contain "]".
  const std::size_t close = sql.find(']', pos + 1);
  if (close == std::string_view::npos) {
    *why = "'[' without its closing ']'";
    return std::nullopt;
  }
  t->kind = TokenKind::kBracketed;
  t->text.assign(sql.substr(pos + 1, close - pos - 1));
  return close + 1;
}

std::optional<std::size_t> ReadDate(std::string_view sql, std::size_t pos, Token* t, const char** why) {
  const std::size_t close = sql.find('#', pos + 1);
  if (close == std::string_view::npos) {
    *why = "date literal without its closing '#'";
    return std::nullopt;
  }
  // The content must match exactly, so blanks just inside the "#" marks make the literal invalid.
  if (!ParseDateLiteral(sql.substr(pos + 1, close - pos - 1), &t->date)) {
    *why = "invalid date literal";
    return std::nullopt;
  }
  t->kind = TokenKind::kDate;
  return close + 1;
}

std::optional<std::size_t> ReadSymbol(std::string_view sql, std::size_t pos, Token* t,
                                      const char** why) {
  for (const Symbol& symbol : kSymbols) {
    // substr stops at the end of the text, so a two-character symbol tried on the last character
    // simply does not match.
    if (sql.substr(pos, symbol.text.size()) == symbol.text) {
      t->kind = symbol.kind;
      return pos + symbol.text.size();
    }
  }
  *why = "unexpected character";
  return std::nullopt;
}

// Requires pos to be inside the text. A dot starts a number only when a digit follows, and
// whatever no other reader claims goes to ReadSymbol, which accepts or rejects it.
TokenReader ReaderAt(std::string_view sql, std::size_t pos) {
  const char c = sql[pos];
  if (IsNameStart(c)) return &ReadName;
  if (afx::IsAsciiDigit(c) || (c == '.' && pos + 1 < sql.size() && afx::IsAsciiDigit(sql[pos + 1]))) return &ReadNumber;
  if (c == '\'' || c == '"') return &ReadText;
  if (c == '[') return &ReadBracketed;
  if (c == '#') return &ReadDate;
  return &ReadSymbol;
}

}  // namespace

// `keyword` must be given in upper case, as only the token's side is folded. A bracketed name is
// never a keyword, so [select] can name a field. The equal sizes checked first keep the loop
// inside both strings.
bool IsKeyword(const Token& token, std::string_view keyword) {
  if (token.kind != TokenKind::kName || token.text.size() != keyword.size()) return false;
  for (std::size_t i = 0; i < keyword.size(); ++i) {
    if (AsciiUpper(token.text[i]) != keyword[i]) return false;
  }
  return true;
}

std::vector<Token> Tokenize(std::string_view sql) {
  std::vector<Token> tokens;
  std::size_t pos = 0;
  for (;;) {
    while (pos < sql.size() && IsSpace(sql[pos])) ++pos;
    // A fresh token each round, because ReadText appends to the text it is given.
    Token t;
    t.offset = pos;
    if (pos == sql.size()) break;
    const char* why = "";
    const std::optional<std::size_t> end = ReaderAt(sql, pos)(sql, pos, &t, &why);
    if (!end) {
      // Discards what the reader had already stored, such as the start of an unclosed text
      // literal, so the error token holds only the reason. Its length covers the rest of the
      // statement, as nothing after it is read.
      t = Token();
      t.kind = TokenKind::kError;
      t.text = why;
      t.offset = pos;
      t.length = sql.size() - pos;
      tokens.push_back(std::move(t));
      return tokens;
    }
    t.length = *end - pos;
    // Each reader consumes at least one character, so the loop always moves on and ends.
    pos = *end;
    tokens.push_back(std::move(t));
  }
  // An empty or blank statement gives just this token, so the list is never empty.
  Token end;
  end.offset = pos;
  tokens.push_back(end);
  return tokens;
}

}  // namespace dao::sql
