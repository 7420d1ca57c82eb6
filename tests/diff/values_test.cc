// The pieces of the diff and the report that decide a figure: decimal texts
// and exact sums, values of one meaning in the forms different sides give
// them, the order of keys, the collation map that PostgreSQL sorts texts by,
// tras_export's record of files, and text made safe for HTML.
#include <gtest/gtest.h>

#include "host/base/decimal_text.h"
#include "host/diff/diff_value.h"
#include "host/diff/known_same.h"
#include "host/export/postgres_reader.h"
#include "host/report/html_text.h"
#include "platform/dao/sql_collation.h"

namespace diff_testing {
namespace {

using tras_host::DiffColumn;
using tras_host::FieldValue;
using Kind = FieldValue::Kind;

FieldValue Text(std::string_view t) {
  FieldValue v;
  v.kind = Kind::kText;
  v.bytes = t;
  return v;
}
// The digits stay as text in bytes and never pass through a double, so a decimal such as
// 123456789012345678.25 keeps all its places. Only the kind tells this value from Text.
FieldValue Digits(std::string_view t) {
  FieldValue v = Text(t);
  v.kind = Kind::kDigits;
  return v;
}
FieldValue Number(double n) {
  FieldValue v;
  v.kind = Kind::kNumber;
  v.number = n;
  return v;
}
FieldValue Integer(std::int64_t n) {
  FieldValue v;
  v.kind = Kind::kInteger;
  v.integer = n;
  return v;
}
FieldValue Flag(bool b) {
  FieldValue v;
  v.kind = Kind::kLogical;
  v.logical = b;
  return v;
}
// The serial shares the number field with kNumber, so the kind alone marks it as a day.
FieldValue Day(double serial) {
  FieldValue v;
  v.kind = Kind::kDate;
  v.number = serial;
  return v;
}
// Relies on a default-constructed FieldValue being the null: its kind must stay the default one.
FieldValue Null() { return FieldValue{}; }

// The type letter is what the cases vary: N, D, L and C here, and 0 for a column with no type
// letter.
DiffColumn Col(char type) { return DiffColumn{"c", type, tras_host::OrderAs::kNative}; }

TEST(DecimalTextTest, NormalFormsAndTheirOrder) {
  // The normal form drops a plus sign, leading zeros, trailing zeros of the fraction and the sign
  // of a zero, and puts a 0 before a bare point. An empty result means the text is no plain
  // decimal; an exponent counts as that too.
  const std::pair<const char*, const char*> normal[] = {
      {"4520.50", "4520.5"}, {"-012.50", "-12.5"}, {".5", "0.5"}, {"-.5", "-0.5"}, {"-0.00", "0"},
      {"+7", "7"},           {"000", "0"},         {"12.", "12"}, {"1e3", ""},      {"", ""},
      {"1 2", ""},           {"-", ""},            {"123456789012345678.25", "123456789012345678.25"}};
  for (const auto& [text, want] : normal) EXPECT_EQ(tras_host::NormalDecimal(text), want) << text;
  // Must stay strictly rising, since the positions give the expected result. Plain text order
  // would fail here: "9" sorts after "10.25" as text, and "-99.5" after "-100" only by its value.
  const char* const rising[] = {"-100", "-99.5", "-0.01", "0", "0.001", "0.1", "9", "10.25", "99999999999999999.99",
                                "123456789012345678.25"};
  for (std::size_t i = 0; i < std::size(rising); ++i) {
    for (std::size_t j = 0; j < std::size(rising); ++j) {
      int c = tras_host::CompareNormalDecimals(rising[i], rising[j]);
      // Both sides are cut down to -1, 0 or 1, because a comparison promises a sign and not a
      // size. Where i equals j the result must be 0.
      EXPECT_EQ((c > 0) - (c < 0), (i > j) - (i < j)) << rising[i] << " vs " << rising[j];
    }
  }
}

TEST(DecimalTextTest, SumsAreExact) {
  struct Case {
    std::vector<const char*> values;
    const char* sum;
  };
  // The wide case adds up to 246913578024691356.50 and then 0.5, which carries into
  // 246913578024691357. A double has no room for those quarters, so a sum kept in one would miss
  // it. No values at all give "0".
  const Case cases[] = {
      {{}, "0"},
      {{"0.1", "0.2"}, "0.3"},
      {{"4520.5", "-4520.5"}, "0"},
      {{"12300", "860", "0.01"}, "13160.01"},
      {{"123456789012345678.25", "123456789012345678.25", "0.5"}, "246913578024691357"},
      {{"-0.125", "0.1"}, "-0.025"},
  };
  for (const Case& c : cases) {
    tras_host::DecimalSum sum;
    for (const char* v : c.values) EXPECT_TRUE(sum.Add(v)) << v;
    EXPECT_EQ(sum.Text(), c.sum);
  }
  tras_host::DecimalSum big;
  // 38 nines fill the sum. Adding 1 would need a 39th digit, and 0.5 would need one decimal beside
  // the 38 whole digits. A refused Add must leave the sum untouched, which the Text check after
  // both refusals shows.
  const std::string nines(38, '9');
  EXPECT_TRUE(big.Add(nines));
  EXPECT_FALSE(big.Add("1")) << "past the sum's digits";
  EXPECT_FALSE(big.Add("0.5")) << "no room for a decimal";
  EXPECT_EQ(big.Text(), nines);
  EXPECT_FALSE(big.Add("not a number"));
}

// One value as an installation, SQLite and PostgreSQL give it.
TEST(DiffValueTest, OneValueInTheFormsOfEverySideIsTheSame) {
  struct Case {
    const char* what;
    FieldValue a, b;
    char type;
    bool same;
  };
  // The serial counts days from 1899-12-30.
  const double day = 45296;  // 2024-01-05
  // Near 0.1 doubles lie about 1.4e-17 apart, so 0.1000000000000001 is a distinct double and a
  // tolerance of 1e-16 would wrongly pass it as 0.1.
  const Case cases[] = {
      {"an integer as a double and as SQLite's INTEGER", Number(12300), Integer(12300), 'N', true},
      {"a decimal as a double and as PostgreSQL's numeric", Number(4520.5), Digits("4520.5"), 'N', true},
      {"a wide decimal as digits and as SQLite's TEXT", Digits("123456789012345678.25"),
       Text("123456789012345678.25"), 'N', true},
      {"a date as a day and as SQLite's text", Day(day), Text("2024-01-05"), 'D', true},
      {"a flag and SQLite's 1", Flag(true), Integer(1), 'L', true},
      {"a flag and SQLite's 0", Flag(true), Integer(0), 'L', false},
      {"text in another case", Text("Łódź"), Text("łódź"), 'C', false},
      {"null and empty text", Null(), Text(""), 'C', false},
      {"null and zero", Null(), Integer(0), 'N', false},
      {"two nulls", Null(), Null(), 'N', true},
      {"a number and the next one", Digits("0.1"), Number(0.1000000000000001), 'N', false},
      {"kinds alone decide for two exports", Integer(7), Number(7), 0, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(tras_host::SameValue(c.a, c.b, Col(c.type)), c.same) << c.what;
    EXPECT_EQ(tras_host::SameValue(c.b, c.a, Col(c.type)), c.same) << c.what << ", the other way";
    // Equal values must hash alike whatever their form, or rows that match would look different by
    // hash. Nothing is asked of unequal values, as two of them may share a hash.
    if (c.same) {
      const DiffColumn column = Col(c.type);
      EXPECT_EQ(tras_host::RowHash(&c.a, &column, 1), tras_host::RowHash(&c.b, &column, 1))
          << c.what << ": the same value hashes alike";
    }
  }
}

TEST(DiffValueTest, KeysOrderAsTheEnginesOrderBy) {
  // Rising, each side's forms mixed.
  const std::vector<FieldValue> numbers = {Null(), Digits("-100.5"), Integer(-3), Number(0), Text("0.5"), Integer(9),
                                           Digits("10"), Number(1e15)};
  // Byte order would put "ą" and "ł" after "z"; here they stand beside "a" and before "m". Null
  // comes before empty text, and "A" before "a", so case is a difference and not a tie.
  const std::vector<FieldValue> texts = {Null(), Text(""), Text("1st"), Text("A"), Text("a"), Text("ą"), Text("b"),
                                         Text("ł"), Text("m"), Text("z"), Text("ź"), Text("ż")};
  // Every pair is compared in both directions and each value with itself, so an order that depends
  // on which side holds which form fails.
  for (const auto& [values, type] : {std::pair{numbers, 'N'}, std::pair{texts, 'C'}}) {
    for (std::size_t i = 0; i < values.size(); ++i) {
      for (std::size_t j = 0; j < values.size(); ++j) {
        int c = tras_host::CompareKeyValue(values[i], values[j], Col(type));
        EXPECT_EQ((c > 0) - (c < 0), (i > j) - (i < j)) << type << " " << i << " vs " << j;
      }
    }
  }
  // 45296 is 2024-01-05, one day before the text's date.
  EXPECT_LT(tras_host::CompareKeyValue(Day(45296), Text("2024-01-06"), Col('D')), 0);
  EXPECT_EQ(tras_host::CompareKeyValue(Flag(false), Integer(0), Col('L')), 0);
}

// PostgreSQL sorts a text by translate(text, from, to) in byte order: each
// character must land where the engine's collation weighs it.
TEST(DiffValueTest, TheCollationMapKeepsTheEnginesOrderOfCharacters) {
  const auto& [from, to] = tras_host::PostgresReader::CollationMap();
  // Does what translate does for one character: the nth character of from becomes the nth of to,
  // the first match wins, and a character not listed stays itself. Each string has its own cursor
  // because paired characters may take different numbers of UTF-8 bytes.
  auto mapped = [&](char32_t c) -> char32_t {
    std::size_t i = 0, j = 0;
    while (i < from.size()) {
      char32_t f = dao::sql::DecodeUtf8(from, &i), t = dao::sql::DecodeUtf8(to, &j);
      if (f == c) return t;
    }
    return c;
  };
  // a takes each of the 560 code points from U+0020 to U+024F, which include the Polish letters; b
  // takes every seventh, 80 in all, to keep the number of pairs down.
  for (char32_t a = 0x20; a < 0x250; ++a) {
    for (char32_t b = 0x20; b < 0x250; b += 7) {
      std::uint32_t wa = dao::sql::CollationWeight(a), wb = dao::sql::CollationWeight(b);
      // Comparing code points stands in for PostgreSQL's byte order, since UTF-8 bytes sort as
      // their code points do. Characters of equal weight must map to the same character, or the
      // tie would be lost.
      char32_t ma = mapped(a), mb = mapped(b);
      ASSERT_EQ((wa > wb) - (wa < wb), (ma > mb) - (ma < mb)) << std::hex << "U+" << a << " and U+" << b;
    }
  }
}

TEST(KnownSameTest, TheRecordOfFilesReadsBack) {
  std::vector<tras_host::SideFile> files = tras_host::RecordedFiles(
      R"([{"file":"DBFS/FIRM0001/KSIEGA.DBF","size":882,"mtime":"2024-01-01T00:00:00.000000000Z","sha256":"ab"},)"
      R"({"file":"DBFS/A \"q\" \\ B.DBF","size":null,"mtime":null,"sha256":""}])");
  ASSERT_EQ(files.size(), 2u);
  EXPECT_EQ(files[0].relative, "DBFS/FIRM0001/KSIEGA.DBF");
  EXPECT_EQ(files[0].size, 882);
  EXPECT_EQ(files[0].sha256, "ab");
  EXPECT_EQ(files[1].relative, "DBFS/A \"q\" \\ B.DBF");
  EXPECT_FALSE(files[1].size.has_value());
  EXPECT_TRUE(tras_host::RecordedFiles("not json").empty());
  // A record cut short gives no files at all, not the part that could be read.
  EXPECT_TRUE(tras_host::RecordedFiles(R"([{"file":"x")").empty());
}

TEST(HtmlTextTest, TextFromTheDataCanAddNoMarkup) {
  // An ampersand is escaped once: the one in "&lt;" must not become "&amp;lt;". Control characters
  // and bytes that are not valid UTF-8 turn into visible escapes, while valid letters such as
  // "Łódź" pass unchanged.
  const std::pair<const char*, const char*> cases[] = {
      {"<script>alert(\"x\")</script>", "&lt;script&gt;alert(&quot;x&quot;)&lt;/script&gt;"},
      {"R&D 'Q'", "R&amp;D &#39;Q&#39;"},
      {"Zakład Łódź", "Zakład Łódź"},
      {"a\x1b[31mb", "a\\x1b[31mb"},
      {"stray \xff byte", "stray \\xff byte"},
      {"tab\there", "tab\\there"},
  };
  for (const auto& [text, html] : cases) EXPECT_EQ(tras_host::Html(text), html) << text;
}

}  // namespace
}  // namespace diff_testing
