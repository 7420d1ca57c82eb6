/*
 * Checks COleCurrency, a 64-bit count of 1/10000 units paired with a status of valid, null or
 * invalid. Parsing is tested against text as printf writes it, with rounding, both decimal marks,
 * junk and the ends of the range. LocaleEnv sets the variables that decide whether a comma is
 * accepted. Later tests cover construction, arithmetic, comparison and formatting, where overflow
 * must show in the status and not in a wrapped number.
 */
#include "platform/afx/ole_currency.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>

namespace {

// As an amount the largest value is 922337203685477.5807. The smallest reaches one unit further
// from zero, to 922337203685477.5808 below it.
constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();

// Sets the locale variables for one test and puts them back afterwards.
class LocaleEnv {
 public:
  LocaleEnv(const char* lc_all, const char* lc_numeric, const char* lang) {
    for (int i = 0; i < 3; ++i) {
      // The old value is copied into a string because getenv's pointer may not survive the setenv
      // calls below. A variable that was unset is kept as nullopt, apart from one that was set but
      // empty.
      const char* old = std::getenv(kNames[i]);
      saved_[i] = old ? std::optional<std::string>(old) : std::nullopt;
    }
    Set(0, lc_all);
    Set(1, lc_numeric);
    Set(2, lang);
  }
  // Puts back each variable, removing those that did not exist before, so that tests do not affect
  // one another.
  ~LocaleEnv() {
    for (int i = 0; i < 3; ++i) Set(i, saved_[i] ? saved_[i]->c_str() : nullptr);
  }

 private:
  // A null value removes the variable; an empty string would set it to empty.
  static void Set(int i, const char* value) {
    if (value) {
      setenv(kNames[i], value, 1);
    } else {
      unsetenv(kNames[i]);
    }
  }
  static constexpr const char* kNames[3] = {"LC_ALL", "LC_NUMERIC", "LANG"};
  std::optional<std::string> saved_[3];
};

struct ParseCase {
  const char* text;
  bool ok;
  std::int64_t units;  // 1/10000; 0 for a failure
};

void ExpectParses(const ParseCase& c, LCID lcid = LANG_USER_DEFAULT) {
  SCOPED_TRACE(std::string("text \"") + (c.text ? c.text : "(null)") + "\"");
  // Starts valid with 1230000 units, so a failure passes only if ParseCurrency itself clears the
  // value and sets the status.
  COleCurrency cur(123, 0);  // a failed parse must not leave this value
  EXPECT_EQ(cur.ParseCurrency(c.text, 0x1004, lcid), c.ok);
  EXPECT_EQ(cur.m_cur.int64, c.units);
  EXPECT_EQ(cur.GetStatus(), c.ok ? COleCurrency::valid : COleCurrency::invalid);
}

class ParseCurrencyPolish : public ::testing::Test {
 protected:
  LocaleEnv env_{nullptr, nullptr, "pl_PL.UTF-8"};
};

TEST_F(ParseCurrencyPolish, TextAsPrintfWritesIt) {
  // Digits past the fourth decimal round to the nearest unit, with halves going away from zero. So
  // 0.12345 is 1234.5 units and becomes 1235, while 0.1234499999999 stays at 1234, since it is
  // rounded once from the full text and not digit by digit. Under the Polish locale both the comma
  // and the dot are accepted. The smallest value has a magnitude that does not fit a positive
  // int64, so the sign has to be considered in the range check.
  const ParseCase cases[] = {
      {"1234.500000", true, 12345000},
      {"-1234.500000", true, -12345000},
      {"12", true, 120000},
      {"0.000000", true, 0},
      {"-0.000000", true, 0},
      {"0.000050", true, 1},     // half-way: away from zero
      {"0.000049", true, 0},
      {"0.000051", true, 1},
      {"-0.000050", true, -1},
      {"-0.000049", true, 0},
      {"0.000150", true, 2},
      {"9.999950", true, 100000},  // the carry runs into the units
      {"0.12345", true, 1235},
      {"0.1234499999999", true, 1234},
      {"1.5", true, 15000},
      {".5", true, 5000},
      {"7.", true, 70000},
      {"+3.25", true, 32500},
      {"  42.000000", true, 420000},
      {"\t42 ", true, 420000},
      {"1234,500000", true, 12345000},  // the Polish decimal mark
      {"-0,000050", true, -1},
      {"922337203685477.580700", true, kMax},
      {"-922337203685477.580800", true, kMin},
      {"000000000000000000000000001.0000", true, 10000},
  };
  for (const auto& c : cases) ExpectParses(c);
}

TEST_F(ParseCurrencyPolish, JunkAndOverflowFailWithZeroInvalid) {
  // The whole text must be one plain number: grouping, exponents, a second mark or trailing
  // letters make it fail. The range applies after rounding, so 922337203685477.580750, half a unit
  // above the largest value, rounds up and fails.
  const ParseCase cases[] = {
      {nullptr, false, 0},
      {"", false, 0},
      {"   ", false, 0},
      {"-", false, 0},
      {".", false, 0},
      {"abc", false, 0},
      {"12a", false, 0},
      {"1.2.3", false, 0},
      {"1.2,3", false, 0},
      {"1 234.5", false, 0},
      {"1e5", false, 0},
      {"--1", false, 0},
      {"inf", false, 0},
      {"-nan", false, 0},
      {"922337203685477.580800", false, 0},   // one unit above the largest
      {"-922337203685477.580900", false, 0},  // one unit below the smallest
      {"922337203685477.580750", false, 0},   // rounds past the largest
      {"99999999999999999999999", false, 0},
  };
  for (const auto& c : cases) ExpectParses(c);
}

TEST_F(ParseCurrencyPolish, PrintfTextOfDoublesReadsBack) {
  const struct {
    // Only six decimals reach the parser: -0.00005 is printed as "-0.000050", half a unit, and
    // rounds to -1, whereas 0.00004 gives 0.
    double value;
    std::int64_t units;
  } cases[] = {{1234.5, 12345000}, {-1234.5, -12345000}, {0.1, 1000}, {19.99, 199900}, {1e12, 10000000000000000},
               {-0.00005, -1}, {0.00004, 0}};
  for (const auto& c : cases) {
    char text[512];
    std::snprintf(text, sizeof text, "%f", c.value);
    COleCurrency cur;
    EXPECT_TRUE(cur.ParseCurrency(text, 0x1004, LANG_USER_DEFAULT)) << text;
    EXPECT_EQ(cur.m_cur.int64, c.units) << text;
  }
  char huge[512];
  // 1e300 prints as 301 digits, a decimal mark and 6 decimals, which is 308 characters and fits
  // the buffer.
  std::snprintf(huge, sizeof huge, "%f", 1e300);
  COleCurrency cur;
  EXPECT_FALSE(cur.ParseCurrency(huge));
  EXPECT_EQ(cur.GetStatus(), COleCurrency::invalid);
}

TEST_F(ParseCurrencyPolish, OtherLocaleIdAcceptsOnlyTheDot) {
  // With the invariant locale the comma is refused although the environment is Polish; the default
  // ids follow the environment.
  ExpectParses({"1.5", true, 15000}, LOCALE_INVARIANT);
  ExpectParses({"1,5", false, 0}, LOCALE_INVARIANT);
  ExpectParses({"1,5", true, 15000}, LOCALE_USER_DEFAULT);
}

// Each block has its own LocaleEnv, whose destructor restores the variables before the next block
// sets them. LC_ALL goes before LC_NUMERIC, and that before LANG.
TEST(ParseCurrency, DecimalMarkFollowsTheEnvironment) {
  {
    LocaleEnv env("C", "pl_PL.UTF-8", "pl_PL.UTF-8");  // LC_ALL wins
    ExpectParses({"1,5", false, 0});
    ExpectParses({"1.5", true, 15000});
  }
  {
    LocaleEnv env(nullptr, "pl_PL.UTF-8", "C");  // LC_NUMERIC before LANG
    ExpectParses({"1,5", true, 15000});
  }
  {
    LocaleEnv env(nullptr, nullptr, "en_US.UTF-8");
    ExpectParses({"1,5", false, 0});
    ExpectParses({"1.5", true, 15000});
  }
  {
    LocaleEnv env(nullptr, nullptr, "xx_NOWHERE");  // unknown locale: only "."
    ExpectParses({"1,5", false, 0});
    ExpectParses({"1.5", true, 15000});
  }
}

TEST(COleCurrency, ConstructionAndSetCurrency) {
  EXPECT_EQ(COleCurrency().m_cur.int64, 0);
  EXPECT_EQ(COleCurrency().GetStatus(), COleCurrency::valid);
  // The value is units * 10000 + fraction, with no limit of one unit on the fraction: (5, -1)
  // gives 49999, and (0, 25000) is 2.5.
  const struct {
    long units, fraction;
    std::int64_t value;
  } cases[] = {{12, 3400, 123400}, {-12, -3400, -123400}, {5, -1, 49999}, {0, 25000, 25000}, {0, 0, 0}};
  for (const auto& c : cases) {
    const COleCurrency cur(c.units, c.fraction);
    EXPECT_EQ(cur.m_cur.int64, c.value) << c.units << " " << c.fraction;
    EXPECT_EQ(cur.GetStatus(), COleCurrency::valid);
  }
  // With a 64-bit long the multiplication by 10000 overflows, which must give zero and invalid and
  // not a wrapped value.
  const COleCurrency over(std::numeric_limits<long>::max(), 0);
  EXPECT_EQ(over.GetStatus(), COleCurrency::invalid);
  EXPECT_EQ(over.m_cur.int64, 0);
  // A CY is taken as raw 1/10000 units, without scaling.
  EXPECT_EQ(COleCurrency(CY{77}).m_cur.int64, 77);
}

TEST(COleCurrency, ArithmeticAndOverflow) {
  // The operands are 105000 and 22500 units. Multiplying and dividing by a plain integer does not
  // rescale: 105000 / 4 = 26250.
  const COleCurrency a(10, 5000);
  const COleCurrency b(2, 2500);
  EXPECT_EQ((a + b).m_cur.int64, 127500);
  EXPECT_EQ((a - b).m_cur.int64, 82500);
  EXPECT_EQ((-a).m_cur.int64, -105000);
  EXPECT_EQ((a * 3).m_cur.int64, 315000);
  EXPECT_EQ((a / 4).m_cur.int64, 26250);
  EXPECT_EQ((COleCurrency(0, -7) / 2).m_cur.int64, -3);  // toward zero
  COleCurrency c = a;
  c += b;
  c -= a;
  EXPECT_TRUE(c == b);

  const COleCurrency max(CY{kMax});
  const COleCurrency min(CY{kMin});
  // Negating the smallest value, or dividing it by -1, needs one unit more than int64 can hold, so
  // both have to be caught before the operation. Division by zero likewise gives an invalid result
  // and does not stop the program.
  const COleCurrency overflows[] = {max + COleCurrency(0, 1), min - COleCurrency(0, 1), -min, max * 2,
                                    min / -1, a / 0};
  for (const auto& r : overflows) {
    EXPECT_EQ(r.GetStatus(), COleCurrency::invalid);
    EXPECT_EQ(r.m_cur.int64, 0);
  }
  COleCurrency null_cur;
  null_cur.SetStatus(COleCurrency::null);
  COleCurrency bad;
  bad.SetStatus(COleCurrency::invalid);
  // A null operand makes the result null, but invalid outranks null on either side.
  EXPECT_EQ((a + null_cur).GetStatus(), COleCurrency::null);
  EXPECT_EQ((null_cur - bad).GetStatus(), COleCurrency::invalid);
  EXPECT_EQ((null_cur * 2).GetStatus(), COleCurrency::null);
}

TEST(COleCurrency, Comparison) {
  const COleCurrency a(1, 0);
  const COleCurrency b(1, 1);
  EXPECT_TRUE(a < b);
  EXPECT_TRUE(b > a);
  EXPECT_TRUE(a <= a);
  EXPECT_TRUE(a != b);
  COleCurrency null_cur;
  null_cur.SetStatus(COleCurrency::null);
  // Ordering against null is false in both directions, so !(x < y) does not imply x >= y. Null
  // also differs from a valid zero.
  EXPECT_FALSE(null_cur < a);
  EXPECT_FALSE(a < null_cur);
  EXPECT_FALSE(null_cur == COleCurrency());
}

TEST(COleCurrency, Format) {
  // Trailing zeros of the fraction are dropped, and the mark too when nothing follows it. Zeros
  // inside stay: 10001 gives 1.0001. For -1 the whole part is 0, so the minus sign has to come
  // from the value itself.
  const struct {
    std::int64_t value;
    const char* text;
  } cases[] = {{12345000, "1234.5"}, {120000, "12"}, {0, "0"}, {-1, "-0.0001"}, {10001, "1.0001"},
               {-12345678, "-1234.5678"}, {kMax, "922337203685477.5807"}, {kMin, "-922337203685477.5808"}};
  for (const auto& c : cases) EXPECT_EQ(COleCurrency(CY{c.value}).Format(), c.text) << c.value;
  COleCurrency cur;
  cur.SetStatus(COleCurrency::null);
  EXPECT_EQ(cur.Format(), "");
  cur.SetStatus(COleCurrency::invalid);
  EXPECT_EQ(cur.Format(), "Invalid Currency");
}

}  // namespace
