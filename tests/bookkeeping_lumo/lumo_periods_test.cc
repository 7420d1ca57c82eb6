// The periods of source 1: one record per stored year of the entity's month
// table, the first month of that year, in the order of the stored two-digit
// year; the first-year filter; the stop at a bad row; engine errors; the year
// conversions and the month names of the user's locale.
#include <climits>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "periods/lumo_periods.h"
#include "tests/bookkeeping_lumo/lumo_fixture.h"

namespace lumo_testing {
namespace {

// Year and month texts of a period array, as "1999-3".
std::vector<std::string> YearsAndMonths(const CArray<_tagROKINFO, _tagROKINFO>& okresy) {
  std::vector<std::string> out;
  for (int i = 0; i < okresy.GetSize(); ++i) out.push_back(std::string(okresy[i].szRok) + "-" + okresy[i].szMiesiac);
  return out;
}

// The calendar day of a date as "1999-03-31 00:00:00", or "not valid".
std::string Day(const COleDateTime& d) {
  if (d.GetStatus() != COleDateTime::valid) return "not valid";
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", d.GetYear(), d.GetMonth(), d.GetDay(), d.GetHour(),
                d.GetMinute(), d.GetSecond());
  return buf;
}

// Entity firm0001 with the month table built by the test, made current.
class LumoPeriodsTest : public LumoTest {
 protected:
  void SetUp() override {
    inst_.WritePodmioty({{1, "Firma"}});
    inst_.EntityFolder("FIRM0001");
    Open();
    ASSERT_EQ(param_.SetAktiPodmiotDane("firm0001"), 0);
    // Something left over from an earlier load, which every load empties.
    okresy_.Add(_tagROKINFO{});
  }

  int Load(const std::vector<Row>& months) {
    inst_.WriteMiesiace("FIRM0001", months);
    return param_.LadujOkresy(okresy_);
  }

  CArray<_tagROKINFO, _tagROKINFO> okresy_;
};

// (99, 3), (99, 4), (99, 12), (0, 1) give two records, each the first month
// of its year; 2000 comes first since the table is read in order of ROK.
TEST_F(LumoPeriodsTest, OneRecordPerYearDescribedByItsFirstMonth) {
  ASSERT_EQ(Load({{99, 12, false}, {0, 1, false}, {99, 4, false}, {99, 3, true}}), 0);
  ASSERT_EQ(okresy_.GetSize(), 2);

  const _tagROKINFO& y2000 = okresy_[0];
  EXPECT_STREQ(y2000.szNazwa, "2000, styczeń");
  EXPECT_STREQ(y2000.szRok, "2000");
  EXPECT_STREQ(y2000.szMiesiac, "1");
  EXPECT_EQ(Day(y2000.dtOd), "2000-01-01 00:00:00");
  EXPECT_EQ(Day(y2000.dtDo), "2000-01-31 00:00:00");
  EXPECT_FALSE(y2000.bBlokada);

  const _tagROKINFO& y1999 = okresy_[1];
  EXPECT_STREQ(y1999.szNazwa, "1999, marzec");
  EXPECT_STREQ(y1999.szRok, "1999");
  EXPECT_STREQ(y1999.szMiesiac, "3");
  EXPECT_EQ(Day(y1999.dtOd), "1999-03-01 00:00:00");
  EXPECT_EQ(Day(y1999.dtDo), "1999-03-31 00:00:00");  // the end of that month, not of the year
  EXPECT_TRUE(y1999.bBlokada);                          // the flag of the March row
  EXPECT_EQ(y1999.nRezerwa, 0);
  EXPECT_EQ(y1999.byWariant, 0);
  EXPECT_FALSE(y1999.bBOZatw);
  EXPECT_EQ(y1999.oWartosc.GetStatus(), COleCurrency::null);
  EXPECT_EQ(y1999.oWartosc.m_cur.int64, 0);
  // The record starts all zero: nothing follows the name's terminator.
  const std::string tail(y1999.szNazwa + std::strlen(y1999.szNazwa), y1999.szNazwa + sizeof y1999.szNazwa);
  EXPECT_EQ(tail, std::string(tail.size(), '\0'));
  EXPECT_TRUE(messages_.seen.empty());
}

TEST_F(LumoPeriodsTest, YearsOf2000To2049ComeBeforeThoseOf1950To1999) {
  ASSERT_EQ(Load({{1, 5, false}, {98, 1, false}, {0, 2, false}, {99, 7, false}, {50, 1, false}, {49, 1, false}}), 0);
  EXPECT_EQ(YearsAndMonths(okresy_),
            (std::vector<std::string>{"2000-2", "2001-5", "2049-1", "1950-1", "1998-1", "1999-7"}));
}

// Only m_nFiltrRoku == 1 switches the filter on; a year skipped by it takes
// all its months along.
TEST_F(LumoPeriodsTest, FirstYearFilter) {
  inst_.WriteMiesiace("FIRM0001", {{99, 6, false},
                                   {98, 7, false},
                                   {1, 3, false},
                                   {99, 5, true},
                                   {0, 1, false},
                                   {98, 2, true}});
  struct Case {
    LONG filtr;
    LONG rok_od;
    std::vector<std::string> expected;
  };
  const std::vector<std::string> all = {"2000-1", "2001-3", "1998-2", "1999-5"};
  const Case cases[] = {
      {0, 0, all},
      {1, 2000, {"2000-1", "2001-3"}},
      {1, 1999, {"2000-1", "2001-3", "1999-5"}},
      {1, 2001, {"2001-3"}},
      {1, 2002, {}},
      {1, 1998, all},
      {1, INT_MIN, all},
      {2, 2000, all},
      {-1, 2000, all},
      {0, 3000, all},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "filtr " << c.filtr << ", od " << c.rok_od);
    param_.m_nFiltrRoku = c.filtr;
    param_.m_nRokOd = c.rok_od;
    EXPECT_EQ(param_.LadujOkresy(okresy_), 0);
    EXPECT_EQ(YearsAndMonths(okresy_), c.expected);
  }
}

TEST_F(LumoPeriodsTest, LastDayIsTheLastDayOfThatMonth) {
  struct Case {
    int stored_year;
    int month;
    const char* first;
    const char* last;
  };
  // In the order in which the records come.
  const Case cases[] = {
      {0, 2, "2000-02-01 00:00:00", "2000-02-29 00:00:00"},  // divisible by 400
      {1, 2, "2001-02-01 00:00:00", "2001-02-28 00:00:00"},
      {4, 2, "2004-02-01 00:00:00", "2004-02-29 00:00:00"},
      {49, 2, "2049-02-01 00:00:00", "2049-02-28 00:00:00"},
      {52, 2, "1952-02-01 00:00:00", "1952-02-29 00:00:00"},
      {96, 2, "1996-02-01 00:00:00", "1996-02-29 00:00:00"},
      {97, 4, "1997-04-01 00:00:00", "1997-04-30 00:00:00"},
      {98, 12, "1998-12-01 00:00:00", "1998-12-31 00:00:00"},
  };
  std::vector<Row> rows;
  for (const Case& c : cases) rows.push_back({c.stored_year, c.month, false});
  ASSERT_EQ(Load(rows), 0);
  ASSERT_EQ(okresy_.GetSize(), static_cast<int>(std::size(cases)));
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].first);
    EXPECT_EQ(Day(okresy_[static_cast<int>(i)].dtOd), cases[i].first);
    EXPECT_EQ(Day(okresy_[static_cast<int>(i)].dtDo), cases[i].last);
  }
}

// Every row is checked, also a row of a year already taken; a bad one stops
// the load with -1 and keeps what was appended. Numbers are cut toward zero
// before the check.
TEST_F(LumoPeriodsTest, RowsOutOfRangeStopTheLoad) {
  struct Case {
    const char* name;
    std::vector<Row> rows;
    int result;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"month 13 in a third year", {{0, 1, false}, {1, 1, false}, {2, 13, false}, {3, 1, false}}, -1,
       {"2000-1", "2001-1"}},
      {"month 13 in a year already taken", {{0, 1, false}, {1, 1, false}, {1, 13, false}, {2, 1, false}}, -1,
       {"2000-1", "2001-1"}},
      {"month 0 in a year already started", {{0, 1, false}, {1, 5, false}, {1, 0, false}}, -1, {"2000-1"}},
      {"stored year 100", {{0, 1, false}, {1, 1, false}, {100, 1, false}}, -1, {"2000-1", "2001-1"}},
      {"negative stored year", {{-1, 1, false}, {0, 1, false}}, -1, {}},
      {"stored year beyond the int range", {{0, 1, false}, {1, 1, false}, {1e15, 1, false}}, -1,
       {"2000-1", "2001-1"}},
      {"month beyond the int range", {{0, 1, false}, {1, -3e12, false}}, -1, {"2000-1"}},
      {"fractions cut toward zero", {{99.7, 3.9, false}, {-0.5, 12.9, false}}, 0, {"2000-12", "1999-3"}},
      {"blank year and month", {{Cell::Blank(), Cell::Blank(), false}}, -1, {}},  // month 0
      {"no rows", {}, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Load(c.rows), c.result);
    EXPECT_EQ(YearsAndMonths(okresy_), c.expected);
  }
  EXPECT_TRUE(messages_.seen.empty());
}

// Engine errors give -1 without a message and keep the records appended.
TEST_F(LumoPeriodsTest, EngineErrorsGiveMinusOneAndKeepWhatWasLoaded) {
  struct Case {
    const char* name;
    std::function<void(const Installation&)> build;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"no month table",
       [](const Installation& i) { std::remove((i.EntityFolder("FIRM0001") + "/MIESIACE.DBF").c_str()); },
       {}},
      {"no MBLOKADA field",
       [](const Installation& i) {
         DbfWriter table;
         table.Field(dbf_testing::NumField("ROK", 2)).Field(dbf_testing::NumField("MIESIAC", 2)).Record({99, 1});
         i.WriteMiesiaceTable("FIRM0001", table);
       },
       {}},
      {"MBLOKADA unreadable in the third year",
       [](const Installation& i) {
         i.WriteMiesiace("FIRM0001", {{0, 1, false}, {1, 1, true}, {2, 1, Cell::Raw("X")}, {3, 1, false}});
       },
       {"2000-1", "2001-1"}},
      {"ROK unreadable",
       [](const Installation& i) { i.WriteMiesiace("FIRM0001", {{0, 1, false}, {Cell::Raw("**"), 1, false}}); },
       {}},
      {"table cut short after two records",
       [](const Installation& i) {
         DbfWriter table = MiesiaceTable({{0, 1, false}, {1, 1, false}, {2, 1, false}, {3, 1, false}});
         CutShort(table, i.WriteMiesiaceTable("FIRM0001", table), 2);
       },
       {"2000-1", "2001-1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    inst_.WriteMiesiace("FIRM0001", {{0, 1, false}});
    c.build(inst_);
    EXPECT_EQ(param_.LadujOkresy(okresy_), -1);
    EXPECT_EQ(YearsAndMonths(okresy_), c.expected);
  }
  EXPECT_TRUE(messages_.seen.empty());
}

TEST(LumoYears, StoredAndFourDigitYears) {
  struct Case {
    int stored;
    int year;
  };
  const Case cases[] = {{0, 2000}, {1, 2001}, {49, 2049}, {50, 1950}, {98, 1998}, {99, 1999}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    EXPECT_EQ(Lumo_DOSRok2KVRok(c.stored), c.year);
    EXPECT_EQ(Lumo_KVRok2DOSRok(c.year), c.stored);
  }
  for (int stored = 0; stored <= 99; ++stored) EXPECT_EQ(Lumo_KVRok2DOSRok(Lumo_DOSRok2KVRok(stored)), stored);
  for (int year = 1950; year <= 2049; ++year) EXPECT_EQ(Lumo_DOSRok2KVRok(Lumo_KVRok2DOSRok(year)), year);
  // No range check: values beyond the two ranges convert by the same rule.
  EXPECT_EQ(Lumo_KVRok2DOSRok(2050), 50);
  EXPECT_EQ(Lumo_DOSRok2KVRok(50), 1950);
  EXPECT_EQ(Lumo_DOSRok2KVRok(-1), 1999);
  EXPECT_EQ(Lumo_DOSRok2KVRok(100), 2000);
  EXPECT_EQ(Lumo_KVRok2DOSRok(1800), -100);
  // At the ends of the int range the sum wraps instead of overflowing.
  EXPECT_EQ(Lumo_DOSRok2KVRok(INT_MAX), INT_MIN + 1899);
  EXPECT_EQ(Lumo_KVRok2DOSRok(INT_MIN), INT_MAX - 1899);
}

TEST(LumoMonthNames, NamesOfTheUsersLocale) {
  PolishLocale locale;
  const char* const polish[] = {"styczeń", "luty",     "marzec",   "kwiecień",    "maj",      "czerwiec",
                                "lipiec",  "sierpień", "wrzesień", "październik", "listopad", "grudzień"};
  for (int m = 1; m <= 12; ++m) EXPECT_EQ(Lumo_GetNazwaMies(m), polish[m - 1]) << m;
  // Numbers that name no month are written as numbers, not as other items.
  for (int m : {0, 13, -1, 100, INT_MIN}) EXPECT_EQ(Lumo_GetNazwaMies(m), CString(std::to_string(m))) << m;
}

// Where the machine lacks the user's locale, the month is written as a number.
TEST_F(LumoPeriodsTest, MonthNameFallsBackToTheNumberWithoutTheLocale) {
  ScopedEnvironment env;
  env.Set("LC_ALL", "xx_XX.UTF-8");
  EXPECT_EQ(Lumo_GetNazwaMies(7), "7");
  ASSERT_EQ(Load({{99, 3, false}}), 0);
  ASSERT_EQ(okresy_.GetSize(), 1);
  EXPECT_STREQ(okresy_[0].szNazwa, "1999, 3");
}

}  // namespace
}  // namespace lumo_testing
