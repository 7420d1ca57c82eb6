/*
 * Inserts the year's text right after the table name, either in a bare name or in a SELECT
 * statement. AddYearToSQL settles the bare name itself and otherwise lets EndOfTableName scan for
 * the insertion point, where npos means that the text stays as it is.
 */
#include "imports/kvdao/add_year_to_sql.h"

#include <cctype>
#include <string>

#include "platform/afx/ascii.h"
#include "platform/dao/sql_name.h"

namespace {

using dao::sql::IsNameChar;

// Index just past the table name that follows the first FROM keyword outside
// quotes and brackets, and whether that name is bracketed; npos when none.
size_t EndOfTableName(const std::string& s, bool* bracketed) {
  char quote = 0;
  bool in_bracket = false;
  for (size_t i = 0; i < s.size(); ++i) {
    char c = s[i];
    // A doubled quote inside a literal closes it and opens it again at once, so the scan stays in
    // step.
    if (quote) {
      if (c == quote) quote = 0;
      continue;
    }
    if (in_bracket) {
      if (c == ']') in_bracket = false;
      continue;
    }
    if (c == '\'' || c == '"') { quote = c; continue; }
    if (c == '[') { in_bracket = true; continue; }
    bool starts_word = i == 0 || !IsNameChar(s[i - 1]);
    if (!starts_word || i + 4 > s.size()) continue;
    if (afx::AsciiUpper(s[i]) != 'F' ||
        afx::AsciiUpper(s[i + 1]) != 'R' ||
        afx::AsciiUpper(s[i + 2]) != 'O' ||
        afx::AsciiUpper(s[i + 3]) != 'M') {
      continue;
    }
    // With the test for a word start, this leaves names such as "from_date" or "xfrom" alone.
    if (i + 4 < s.size() && IsNameChar(s[i + 4])) continue;
    size_t j = i + 4;
    while (j < s.size() && std::isspace(static_cast<unsigned char>(s[j]))) ++j;
    if (j < s.size() && s[j] == '[') {
      size_t close = s.find(']', j + 1);
      if (close == std::string::npos) return std::string::npos;
      *bracketed = true;
      return close;  // insert before the closing bracket
    }
    size_t k = j;
    while (k < s.size() && IsNameChar(s[k])) ++k;
    // No name follows FROM, as with a subquery's "(", so there is nothing to extend.
    if (k == j) return std::string::npos;
    *bracketed = false;
    return k;
  }
  return std::string::npos;
}

}  // namespace

CString AddYearToSQL(CVelString text, CString year) {
  std::string s = text.str();
  if (year.IsEmpty()) return CString(s);
  if (dao::sql::IsTableNameAlone(s)) {
    // "[dok]" has 5 characters, so "99" goes in at 4 and gives "[dok99]"; "dok" takes it at 3.
    s.insert(s.front() == '[' ? s.size() - 1 : s.size(), year.str());  // inside the brackets
    return CString(s);
  }
  bool bracketed = false;
  size_t at = EndOfTableName(s, &bracketed);
  if (at == std::string::npos) return CString(s);
  // In "SELECT * FROM dok" FROM starts at 9 and the name ends at 17, where the year goes in.
  s.insert(at, year.str());
  return CString(s);
}
