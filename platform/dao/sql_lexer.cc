#include "platform/dao/sql_lexer.h"

#include <charconv>
#include <system_error>

#include "platform/afx/calendar.h"
#include "platform/dao/sql_name.h"

namespace dao::sql {
namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
// A bare name starts with a name character that is no digit (a digit starts a number).
bool IsNameStart(char c) { return IsNameChar(c) && !IsDigit(c); }

// Parses up to `max_digits` (at least one) decimal digits at s[*pos].
bool ReadDigits(std::string_view s, std::size_t* pos, std::size_t min_digits,
                std::size_t max_digits, int* out) {
  std::size_t i = *pos;
  int v = 0;
  while (i < s.size() && IsDigit(s[i]) && i - *pos < max_digits) v = v * 10 + (s[i++] - '0');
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
  if (pos != s.size() || !afx::calendar::IsValidDate(year, month, day)) return false;
  *serial = afx::calendar::SerialFromDate(year, month, day);
  return true;
}

char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

bool IsKeyword(const Token& token, std::string_view keyword) {
  if (token.kind != TokenKind::kName || token.text.size() != keyword.size()) return false;
  for (std::size_t i = 0; i < keyword.size(); ++i) {
    if (Upper(token.text[i]) != keyword[i]) return false;
  }
  return true;
}

std::vector<Token> Tokenize(std::string_view sql) {
  std::vector<Token> tokens;
  std::size_t pos = 0;
  const auto fail = [&](std::size_t at, std::string why) {
    Token t;
    t.kind = TokenKind::kError;
    t.text = std::move(why);
    t.offset = at;
    t.length = sql.size() - at;
    tokens.push_back(std::move(t));
    return tokens;
  };
  for (;;) {
    while (pos < sql.size() && IsSpace(sql[pos])) ++pos;
    Token t;
    t.offset = pos;
    if (pos == sql.size()) {
      tokens.push_back(t);
      return tokens;
    }
    const char c = sql[pos];
    const auto single = [&](TokenKind kind, std::size_t length) {
      t.kind = kind;
      pos += length;
    };
    if (IsNameStart(c)) {
      std::size_t end = pos;
      while (end < sql.size() && IsNameChar(sql[end])) ++end;
      t.kind = TokenKind::kName;
      t.text.assign(sql.substr(pos, end - pos));
      pos = end;
    } else if (IsDigit(c) || (c == '.' && pos + 1 < sql.size() && IsDigit(sql[pos + 1]))) {
      std::size_t end = pos;
      while (end < sql.size() && IsDigit(sql[end])) ++end;
      if (end < sql.size() && sql[end] == '.') {
        ++end;
        while (end < sql.size() && IsDigit(sql[end])) ++end;
      }
      if (end < sql.size() && (IsNameChar(sql[end]) || sql[end] == '.')) {
        return fail(pos, "malformed number");
      }
      const char* first = sql.data() + pos;
      const auto [ptr, ec] = std::from_chars(first, sql.data() + end, t.number,
                                             std::chars_format::fixed);
      if (ec != std::errc() || ptr != sql.data() + end) return fail(pos, "number out of range");
      t.kind = TokenKind::kNumber;
      pos = end;
    } else if (c == '\'' || c == '"') {
      std::size_t i = pos + 1;
      for (;;) {
        if (i >= sql.size()) return fail(pos, "text literal without its closing quote");
        if (sql[i] == c) {
          if (i + 1 < sql.size() && sql[i + 1] == c) {
            t.text.push_back(c);
            i += 2;
            continue;
          }
          break;
        }
        t.text.push_back(sql[i++]);
      }
      t.kind = TokenKind::kText;
      pos = i + 1;
    } else if (c == '[') {
      const std::size_t close = sql.find(']', pos + 1);
      if (close == std::string_view::npos) return fail(pos, "'[' without its closing ']'");
      t.kind = TokenKind::kBracketed;
      t.text.assign(sql.substr(pos + 1, close - pos - 1));
      pos = close + 1;
    } else if (c == '#') {
      const std::size_t close = sql.find('#', pos + 1);
      if (close == std::string_view::npos) return fail(pos, "date literal without its closing '#'");
      if (!ParseDateLiteral(sql.substr(pos + 1, close - pos - 1), &t.date)) {
        return fail(pos, "invalid date literal");
      }
      t.kind = TokenKind::kDate;
      pos = close + 1;
    } else if (c == '<') {
      if (pos + 1 < sql.size() && sql[pos + 1] == '>') {
        single(TokenKind::kNe, 2);
      } else if (pos + 1 < sql.size() && sql[pos + 1] == '=') {
        single(TokenKind::kLe, 2);
      } else {
        single(TokenKind::kLt, 1);
      }
    } else if (c == '>') {
      if (pos + 1 < sql.size() && sql[pos + 1] == '=') {
        single(TokenKind::kGe, 2);
      } else {
        single(TokenKind::kGt, 1);
      }
    } else if (c == '=') {
      single(TokenKind::kEq, 1);
    } else if (c == '*') {
      single(TokenKind::kStar, 1);
    } else if (c == ',') {
      single(TokenKind::kComma, 1);
    } else if (c == '(') {
      single(TokenKind::kLParen, 1);
    } else if (c == ')') {
      single(TokenKind::kRParen, 1);
    } else if (c == ';') {
      single(TokenKind::kSemicolon, 1);
    } else if (c == '-') {
      single(TokenKind::kMinus, 1);
    } else {
      return fail(pos, "unexpected character");
    }
    t.length = pos - t.offset;
    tokens.push_back(std::move(t));
  }
}

}  // namespace dao::sql
