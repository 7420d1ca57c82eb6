/*
 * Pins down the order in which SQL text and values sort. CompareTextFolded answers whether two
 * texts are equal but for case, while CompareText refines that into a total order in which only
 * identical texts tie. DecodeUtf8 is checked on valid and malformed bytes, and CompareValues on
 * typed values with Null below the rest. The keys from AppendSortKey must compare byte by byte as
 * CompareText compares the texts, so a change to the text order has to be made in both.
 */
#include "platform/dao/sql_collation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/afx/calendar.h"

namespace dao::sql {
namespace {

using xbase::Value;

TEST(SqlCollationTest, CaseFoldsForAsciiPolishAndLatinLetters) {
  struct Case { const char* a; const char* b; };
  const Case cases[] = {
      {"abc", "ABC"}, {"ą", "Ą"}, {"ZAŻÓŁĆ GĘŚLĄ JAŹŃ", "zażółć gęślą jaźń"}, {"Łódź", "łÓdŹ"},
      {"Ÿ", "ÿ"}, {"ÉCOLE", "école"}, {"STRAßE", "straße"}, {"İ", "i"}, {"", ""},
  };
  // Each pair must tie when folded, yet tie in CompareText only if its bytes are identical, as in
  // the pair of empty texts and no other here.
  for (const Case& c : cases) {
    EXPECT_EQ(CompareTextFolded(c.a, c.b), 0) << c.a << " / " << c.b;
    // Total order: equal only when identical.
    EXPECT_EQ(CompareText(c.a, c.b) == 0, std::string(c.a) == c.b) << c.a << " / " << c.b;
    // The results must be exact opposites, not merely of opposite sign, so both directions have to
    // return the same magnitude.
    EXPECT_EQ(CompareText(c.a, c.b), -CompareText(c.b, c.a)) << c.a << " / " << c.b;
  }
  // Folding removes case and nothing else: an accent, an extra letter or a leading space still
  // makes two texts differ.
  for (const auto& [a, b] : {std::pair{"e", "é"}, {"a", "ą"}, {"l", "ł"}, {"z", "ż"}, {"ź", "ż"},
                             {"abc", "abcd"}, {"a", " a"}}) {
    EXPECT_NE(CompareTextFolded(a, b), 0) << a << " / " << b;
  }
}

TEST(SqlCollationTest, PolishLettersSortInPolishAlphabeticalOrder) {
  // Each entry sorts strictly before the next, whatever the case of either.
  const std::vector<std::string> order = {
      "",  " ", "0", "9", "_", "A", "a", "Ą", "ą", "b", "c", "ć", "d", "e", "ę", "é", "f", "l",
      "ł", "m", "n", "ń", "o", "ó", "p", "s", "ś", "t", "z", "ź", "ż", "€", "\xff",
  };
  // Checking neighbours is enough for a transitive order. The list also fixes the finer rules: the
  // capital comes before its small letter, a Polish letter follows its base letter, and a
  // malformed byte comes after the euro sign.
  for (std::size_t i = 0; i + 1 < order.size(); ++i) {
    EXPECT_LT(CompareText(order[i], order[i + 1]), 0) << order[i] << " < " << order[i + 1];
  }
  // Words: the first letter that differs decides, a shorter prefix first.
  std::vector<std::string> words = {"Żory", "zakopane", "Łódź", "Lublin", "Śrem", "Szczecin",
                                    "Ćmielów", "Cieszyn", "kot", "kotek", "KOT", "Ełk", "Ęę"};
  std::sort(words.begin(), words.end(),
            [](const std::string& a, const std::string& b) { return CompareText(a, b) < 0; });
  // Szczecin precedes Śrem although r comes before z, because S and Ś already differ as letters.
  // KOT and kot differ by case alone, so the capitals go first, and both precede the longer kotek.
  EXPECT_EQ(words, (std::vector<std::string>{"Cieszyn", "Ćmielów", "Ełk", "Ęę", "KOT", "kot", "kotek",
                                             "Lublin", "Łódź", "Szczecin", "Śrem", "zakopane",
                                             "Żory"}));
}

TEST(SqlCollationTest, MalformedUtf8DecodesByteByByte) {
  // A byte that belongs to no valid sequence is expected as kMalformedBase plus its value, so
  // malformed bytes stay distinct from each other and from real characters.
  struct Case { const char* text; std::vector<char32_t> want; };
  // Two of the refused sequences are well formed in shape but not in value: ED A0 80 would be the
  // surrogate U+D800, and F4 90 80 80 would be U+110000, one past the last code point. Each of
  // their bytes is given on its own.
  const Case cases[] = {
      {"a\xc5\x82", {U'a', U'ł'}},
      {"\xc5", {kMalformedBase + 0xC5}},                           // cut short
      {"\xc5z", {kMalformedBase + 0xC5, U'z'}},                    // no continuation
      {"\xc0\xaf", {kMalformedBase + 0xC0, kMalformedBase + 0xAF}},  // overlong
      {"\xed\xa0\x80", {kMalformedBase + 0xED, kMalformedBase + 0xA0, kMalformedBase + 0x80}},
      {"\xf4\x90\x80\x80", {kMalformedBase + 0xF4, kMalformedBase + 0x90, kMalformedBase + 0x80,
                            kMalformedBase + 0x80}},
      {"\xf0\x9f\x98\x80", {0x1F600}},
      {"\xe2\x82", {kMalformedBase + 0xE2, kMalformedBase + 0x82}},
  };
  for (const Case& c : cases) {
    const std::string text = c.text;
    std::vector<char32_t> got;
    // DecodeUtf8 moves pos itself, and the loop ends only because each call consumes at least one
    // byte. For a cut sequence of two bytes it must step by one, giving two results.
    for (std::size_t pos = 0; pos < text.size();) got.push_back(DecodeUtf8(text, &pos));
    EXPECT_EQ(got, c.want) << text;
  }
}

TEST(SqlCollationTest, OrderByPutsNullFirstAndComparesByValue) {
  const std::int32_t d1 = afx::calendar::SerialFromDate(1999, 12, 31);
  const std::int32_t d2 = afx::calendar::SerialFromDate(2000, 1, 1);
  struct Case { Value a; Value b; int want; };
  // Numbers compare exactly, with no tolerance: 0.1 + 0.2 is slightly above 0.3 as a double and
  // must sort after it. Negative and positive zero still tie.
  const Case cases[] = {
      {Value::Null(), Value::Null(), 0},
      {Value::Null(), Value::Number(-1e300), -1},
      {Value::Null(), Value::Text(""), -1},
      {Value::Null(), Value::Logical(false), -1},
      {Value::Null(), Value::Date(d1), -1},
      {Value::Number(2), Value::Number(10), -1},
      {Value::Number(-0.0), Value::Number(0.0), 0},
      {Value::Number(0.1 + 0.2), Value::Number(0.3), 1},
      {Value::Date(d1), Value::Date(d2), -1},
      {Value::Logical(false), Value::Logical(true), -1},
      {Value::Text("b"), Value::Text("ą"), 1},
      {Value::Text("abc"), Value::Text("ABC"), 1},  // tie broken by bytes
      {Value::Text("ABC"), Value::Text("abd"), -1},
      {Value::Binary("\x01"), Value::Binary("\x02"), -1},
  };
  for (const Case& c : cases) {
    const int got = CompareValues(c.a, c.b);
    // Only the sign counts here, so any positive result is brought to 1 and any negative one to -1
    // before the comparison.
    EXPECT_EQ((got > 0) - (got < 0), c.want);
    const int back = CompareValues(c.b, c.a);
    EXPECT_EQ((back > 0) - (back < 0), -c.want);
  }
}

TEST(SqlCollationTest, SortKeysCompareAsTheTextsDo) {
  using namespace std::string_literals;
  // Every pair of these: letters of both cases and of the table, ASCII
  // punctuation and digits, a NUL, characters outside the table, malformed
  // bytes, prefixes of each other, texts equal but for case.
  const std::vector<std::string> texts = {
      "", "a", "A", "ab", "aB", "Ab", "a b", "a\0b"s, "a\0"s, "\0"s, "ą", "Ą", "ąb", "b", "z", "ż", "Ż", "ź",
      "ł", "Ł", "l", "L", "ó", "o", "ö", "ß", "ss", "0", "9", "~", " ", "!", "İ", "i", "ı", "„cudzysłów”",
      "–", "€", "中文", "\xc5", "\xc5\x82", "\xff", "\xed\xa0\x80", "\xf4\x90\x80\x80", "Łódź", "ŁÓDŹ", "Lodz",
      "Zakład", "ZAKŁAD", "zakład ", "Źdźbło", "Żółw", "Ćma", "\x7f", "\x01"};
  // Long texts too (a memo's): keys longer than a field's, of wide
  // characters, alike up to their last character.
  std::vector<std::string> all = texts;
  // These texts share 400 characters and differ in the last, so a key cut short anywhere before
  // its end would make them tie.
  for (const char* tail : {"a", "B", "ż", "€"}) all.push_back(std::string(100, 'x') + std::string(300, 'y') + tail);
  for (const char* tail : {"a", "Ą"}) {
    std::string wide;
    // Each of these characters takes three bytes in UTF-8, so the tail comes after 600 bytes of
    // text.
    for (int i = 0; i < 200; ++i) wide += "中";
    all.push_back(wide + tail);
  }
  // Every text meets every other in both directions and also itself, where the keys must be equal.
  for (const std::string& a : all) {
    std::string ka;
    AppendSortKey(a, &ka);
    for (const std::string& b : all) {
      std::string kb;
      AppendSortKey(b, &kb);
      const int by_key = ka.compare(kb);
      const int by_text = CompareText(a, b);
      // The key's result is reduced to its sign but CompareText's is used as it is, so this also
      // requires CompareText to return exactly -1, 0 or 1.
      EXPECT_EQ((by_key > 0) - (by_key < 0), by_text) << '"' << a << "\" vs \"" << b << '"';
    }
  }
  std::string key = "kept ";
  AppendSortKey("x", &key);
  EXPECT_EQ(key.substr(0, 5), "kept ");  // appended, not replaced
}

}  // namespace
}  // namespace dao::sql
