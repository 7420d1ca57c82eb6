/*
 * Checks GetLocaleInfoA, which hands out month names, day names and separators in the language
 * that the environment variables select. The fixture sets those variables before each test, and
 * tests that change them do so through the fixture's env_. Most lookups go through Info, which
 * turns a return of 0 into "(failed)" and checks the returned length on the way. The last test
 * needs a locale that it builds itself, so its lookups run in a child process and report back
 * through the exit code.
 */
#include "platform/afx/locale_info.h"

#include <clocale>
#include <cstdio>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

namespace {

using dbf_testing::ScopedEnvironment;

// The item's text, or "(failed)".
std::string Info(LCTYPE type, LCID locale = LOCALE_USER_DEFAULT) {
  char buf[1024];
  // Filling with 'X' means a zero left in the buffer cannot pass for the terminator: the length
  // check holds only if the call wrote its own.
  std::memset(buf, 'X', sizeof buf);
  int n = GetLocaleInfoA(locale, type, buf, sizeof buf);
  if (n == 0) return "(failed)";
  // The count includes the terminating NUL: "luty" gives 5 for 4 bytes of text.
  EXPECT_EQ(static_cast<std::size_t>(n), std::strlen(buf) + 1);
  return buf;
}

class LocaleInfoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // LC_ALL outranks the other variables, so a value from the machine running the tests would
    // override the Polish settings below.
    env_.Set("LC_ALL", nullptr);
    env_.Set("LC_TIME", "pl_PL.UTF-8");
    env_.Set("LC_NUMERIC", nullptr);
    env_.Set("LANG", "pl_PL.UTF-8");
  }
  ScopedEnvironment env_;
};

TEST_F(LocaleInfoTest, PolishNamesInTheNominative) {
  // The names must stand alone, as "październik", not in the genitive "października" that Polish
  // uses inside a date. Comparison is by UTF-8 bytes.
  const char* const months[] = {"styczeń", "luty",     "marzec",      "kwiecień", "maj",      "czerwiec",
                                "lipiec",  "sierpień", "wrzesień", "październik", "listopad", "grudzień"};
  const char* const abbreviated[] = {"sty", "lut", "mar", "kwi", "maj", "cze",
                                     "lip", "sie", "wrz", "paź", "lis", "gru"};
  for (int m = 0; m < 12; ++m) {
    SCOPED_TRACE(m + 1);
    // Adding the index relies on the item numbers of the twelve months being consecutive; the same
    // holds for the abbreviations and the days.
    EXPECT_EQ(Info(LOCALE_SMONTHNAME1 + m), months[m]);
    EXPECT_EQ(Info(LOCALE_SABBREVMONTHNAME1 + m), abbreviated[m]);
  }
  // Day 1 is Monday, unlike COleDateTime::GetDayOfWeek, where 1 is Sunday.
  const char* const days[] = {"poniedziałek", "wtorek", "środa", "czwartek", "piątek", "sobota", "niedziela"};
  for (int d = 0; d < 7; ++d) {
    SCOPED_TRACE(d + 1);
    EXPECT_EQ(Info(LOCALE_SDAYNAME1 + d), days[d]);
  }
  EXPECT_EQ(Info(LOCALE_SDECIMAL), ",");
  EXPECT_EQ(Info(LOCALE_SMONTHNAME10, LOCALE_SYSTEM_DEFAULT), "październik");
  // The invariant locale takes no notice of the environment: with Polish still set, the name comes
  // back in English.
  EXPECT_EQ(Info(LOCALE_SMONTHNAME1, LOCALE_INVARIANT), "January");
}

TEST_F(LocaleInfoTest, EnvironmentPicksTheLocaleAsAShellDoes) {
  struct Case {
    const char* lc_all;
    const char* category;  // LC_TIME for the name, LC_NUMERIC for the separator
    const char* lang;
    const char* january;
    const char* decimal;
  };
  const char* pl = "pl_PL.UTF-8";
  const char* en = "en_US.UTF-8";
  // The first variable that is set and not empty decides, in the order LC_ALL, category, LANG. In
  // the second row LC_ALL names English, so the Polish values of the other two do not count. If
  // the deciding variable names a locale that is not installed, the lookup fails instead of moving
  // on to the next variable, as the last two rows show with a usable LANG.
  const Case cases[] = {
      {nullptr, pl, nullptr, "styczeń", ","},
      {en, pl, pl, "January", "."},
      {"", pl, en, "styczeń", ","},  // empty counts as unset
      {nullptr, nullptr, pl, "styczeń", ","},
      {nullptr, "", en, "January", "."},
      {nullptr, en, pl, "January", "."},
      {nullptr, nullptr, nullptr, "January", "."},  // the C locale
      {"xx_XX.UTF-8", pl, pl, "(failed)", "(failed)"},  // not on this machine
      {nullptr, "xx_XX.UTF-8", pl, "(failed)", "(failed)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << (c.lc_all ? c.lc_all : "-") << " " << (c.category ? c.category : "-")
                                      << " " << (c.lang ? c.lang : "-"));
    env_.Set("LC_ALL", c.lc_all);
    env_.Set("LANG", c.lang);
    env_.Set("LC_TIME", c.category);
    // With the other category unset, only c.category can influence the month name. The two
    // variables swap roles below for the separator.
    env_.Set("LC_NUMERIC", nullptr);
    EXPECT_EQ(Info(LOCALE_SMONTHNAME1), c.january);
    env_.Set("LC_TIME", nullptr);
    env_.Set("LC_NUMERIC", c.category);
    EXPECT_EQ(Info(LOCALE_SDECIMAL), c.decimal);
  }
  // The separators follow LC_NUMERIC, not LC_TIME.
  env_.Set("LC_ALL", nullptr);
  env_.Set("LANG", en);
  env_.Set("LC_TIME", pl);
  env_.Set("LC_NUMERIC", nullptr);
  // LANG supplies the English "." here although LC_TIME is Polish, so a lookup that used one
  // category for everything would return ",".
  EXPECT_EQ(Info(LOCALE_SDECIMAL), ".");
  EXPECT_EQ(Info(LOCALE_STHOUSAND), ",");
}

TEST_F(LocaleInfoTest, SizeQueryAndShortBuffers) {
  // A null buffer with size 0 asks for the size needed, terminator included. "styczeń" has 7
  // letters, but ń takes two bytes in UTF-8, so the answer is 8 + 1 = 9.
  const int needed = GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SMONTHNAME1, nullptr, 0);
  EXPECT_EQ(needed, static_cast<int>(std::strlen("styczeń")) + 1);  // bytes, not letters
  char buf[16];
  std::memset(buf, 'X', sizeof buf);
  // Eight bytes would hold the text but not its terminator. The call must fail as a whole and not
  // cut the text, which could split a letter.
  EXPECT_EQ(GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SMONTHNAME1, buf, needed - 1), 0);
  EXPECT_EQ(buf[0], 'X');  // nothing written
  EXPECT_EQ(GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SMONTHNAME1, buf, needed), needed);
  EXPECT_STREQ(buf, "styczeń");
  // Null is accepted only together with size 0; with any other size it is an error, and so is a
  // negative size.
  EXPECT_EQ(GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SMONTHNAME1, nullptr, 16), 0);
  EXPECT_EQ(GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SMONTHNAME1, buf, -1), 0);
}

TEST_F(LocaleInfoTest, UnsupportedItemsAndLocalesFail) {
  // 0x37 is what a month name lookup asks for with month 0.
  for (LCTYPE type : {0x37u, 0x50u, 0x29u, 0x31u, 0u, 0xFFFFFFFFu}) {
    SCOPED_TRACE(type);
    EXPECT_EQ(Info(type), "(failed)");
  }
  // This numeric locale id is refused for an item that the default locale does supply, so the
  // failure comes from the id and not from the item.
  EXPECT_EQ(Info(LOCALE_SMONTHNAME1, 0x0415), "(failed)");
}

TEST_F(LocaleInfoTest, LeavesTheProcessLocaleAlone) {
  // setlocale with a null name only asks. Its result is copied because a later setlocale call may
  // overwrite the storage it points to.
  const std::string before = std::setlocale(LC_ALL, nullptr);
  Info(LOCALE_SMONTHNAME3);
  EXPECT_EQ(std::setlocale(LC_ALL, nullptr), before);
}

// A locale whose texts are not UTF-8: built for this test with localedef in
// a private folder (LOCPATH), since machines rarely carry one. The C
// library's newlocale leaks a little memory whenever LOCPATH is set, so the
// lookups run in a child process that ends without the leak check; it
// prints what it got and exits 0 when everything matched.
TEST_F(LocaleInfoTest, TextsOfASingleByteLocaleArriveInUtf8) {
  dbf_testing::TempDir dir;
  const std::string command = "localedef -i pl_PL -f ISO-8859-2 " + dir.File("pl_PL.ISO-8859-2") + " >/dev/null 2>&1";
  (void)std::system(command.c_str());
  // The file on disk decides, not the command's exit status, since localedef can report warnings
  // with a non-zero status and still write a usable locale.
  if (!std::filesystem::exists(dir.File("pl_PL.ISO-8859-2/LC_TIME"))) {
    GTEST_SKIP() << "localedef could not build pl_PL.ISO-8859-2";
  }
  // Both variables must be set before the child process starts, because it takes them over from
  // this one.
  env_.Set("LOCPATH", dir.path().c_str());
  env_.Set("LC_ALL", "pl_PL.ISO-8859-2");
  const auto lookups = [] {
    struct Case {
      LCTYPE type;
      const char* text;
    };
    const Case cases[] = {
        {LOCALE_SMONTHNAME10, "październik"},
        {LOCALE_SDAYNAME3, "środa"},
        {LOCALE_SABBREVMONTHNAME10, "paź"},
    };
    bool ok = true;
    for (const Case& c : cases) {
      char buf[64] = {};
      int n = GetLocaleInfoA(LOCALE_USER_DEFAULT, c.type, buf, sizeof buf);
      std::fprintf(stderr, "item 0x%X: %d \"%s\"\n", c.type, n, buf);
      // The expected texts are UTF-8, so a match proves the conversion. In ISO-8859-2 "paź" is 3
      // bytes; converted it is 4, and n must be 5.
      ok = ok && n == static_cast<int>(std::strlen(c.text)) + 1 && std::strcmp(buf, c.text) == 0;
    }
    // _Exit does not flush stdio buffers, so pending output has to be pushed out first.
    std::fflush(stderr);
    // Leaving through _Exit skips the exit handlers, and with them the leak check.
    std::_Exit(ok ? 0 : 1);
  };
  EXPECT_EXIT(lookups(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
