/*
 * Checks LIKE patterns in two steps: LikePattern::Compile turns a pattern into a matcher or
 * explains its refusal, and Matches applies it to a whole text. Matching ignores case, counts
 * characters rather than bytes, and orders list ranges by the Polish collation.
 */
#include "platform/dao/sql_like.h"

#include <gtest/gtest.h>

#include <string>

namespace dao::sql {
namespace {

bool Like(const std::string& text, const std::string& pattern) {
  std::string why;
  const std::optional<LikePattern> p = LikePattern::Compile(pattern, &why);
  EXPECT_TRUE(p) << pattern << ": " << why;
  // The test of p guards the empty optional after a failed compile, which the expectation above
  // has already reported.
  return p && p->Matches(text);
}

// After a partial match the star must take more text: "*abd" on "abcabd" fails at c and succeeds
// from the second a. Sixty letters a against a pattern ending in b punish a matcher that tries
// each way of dividing them among the stars.
TEST(SqlLikeTest, WildcardsAndListsMatchWholeCharacters) {
  struct Case { std::string text; const char* pattern; bool match; };
  const Case cases[] = {
      {"Kowalski", "kow*", true},
      {"Kowalski", "*SKI", true},
      {"Kowalski", "*al*", true},
      {"Kowalski", "kow", false},
      {"Kowalski", "K?walski", true},
      {"Kowalski", "K?alski", false},
      {"", "*", true},
      {"", "", true},
      {"a", "", false},
      {"", "?", false},
      {"ą", "?", true},   // one character of two bytes
      {"ą", "??", false},
      {"żółw", "????", true},
      {"a1", "a#", true},
      {"ab", "a#", false},
      {"a12", "a#", false},
      {"bx", "[abc]x", true},
      {"bx", "[!abc]x", false},
      {"dx", "[!abc]x", true},
      {"B", "[a-c]", true},
      {"ą", "[a-c]", true},   // a < ą < b in the collation
      {"ć", "[a-c]", false},  // c < ć
      {"ż", "[a-z]", false},  // z < ź < ż
      {"Ż", "[a-ż]", true},
      {"Ł", "[ł]", true},
      {"l", "[ł]", false},
      {"*", "[*]", true},
      {"a", "[*]", false},
      {"a?", "a[?]", true},
      {"ab", "a[?]", false},
      {"#", "[#]", true},
      {"[", "[[]", true},
      {"]", "]", true},
      {"-", "[-a]", true},
      {"-", "[a-]", true},
      {"b", "[a-]", false},
      {"ŁÓDŹ", "łódź", true},
      {"Łódź", "lodz", false},
      {"axxbyyc", "a*b*c", true},
      {"axxbyy", "a*b*c", false},
      {"xxxx", "*x", true},
      {"ba", "**a", true},
      {"abcabd", "*abd", true},
      {std::string(60, 'a'), "*a*a*a*a*a*a*b", false},
      {"\xff", "?", true},  // a byte that is no UTF-8 is still one character
      {"a\xc5", "a?", true},
  };
  for (const Case& c : cases) EXPECT_EQ(Like(c.text, c.pattern), c.match) << c.text << " LIKE " << c.pattern;
}

// A list needs a closing bracket, at least one member and ascending ranges. "[]]" is refused
// because the first closing bracket ends an empty list.
TEST(SqlLikeTest, MalformedListsAreRefused) {
  for (const char* pattern : {"[a", "a[b", "[]", "[!]", "[z-a]", "[ż-a]", "x[", "[]]"}) {
    std::string why;
    EXPECT_FALSE(LikePattern::Compile(pattern, &why)) << pattern;
    EXPECT_FALSE(why.empty()) << pattern;
  }
}

}  // namespace
}  // namespace dao::sql
