// The period loading of source 2 over year tables built in the tests.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bookkeeping/brix_param.h"
#include "tests/bookkeeping_brix/brix_fixture.h"
#include "tests/support/message_recorder.h"

namespace {

using brix_testing::Cell;
using brix_testing::DbfWriter;
using brix_testing::Installation;
using brix_testing::Rok;
using dbf_testing::MessageRecorder;
using Strings = std::vector<std::string>;

// The name has letters outside ASCII, so each test also depends on the code page 1250 text of the
// table leading to the right folder on disk.
constexpr const char* kFolder = "Łódź";

// SetUp connects param_ and selects the entity once; each test then writes that entity's year
// table and loads it. The table is thus written after the database was opened, and a test may
// write it again for every case.
class BrixPeriodsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    inst_.Podmioty({{kFolder, "Firma z Łodzi"}, {"B2", "Druga"}});
    // A second entity with a year of its own: a load that read the wrong folder would bring 1990.
    inst_.Lata("B2", {{"1990"}});
    param_.SetPath(inst_.path());
    ASSERT_EQ(param_.InitSourceDatabase(), 0);
    ASSERT_EQ(param_.SetAktiPodmiotDane(kFolder), 0);
    ASSERT_EQ(param_.GetPodmiotFolder(), kFolder);
  }

  // Writes the entity's year table and loads it into okresy_, which holds a
  // stale record beforehand.
  int Load(const DbfWriter& table) {
    inst_.Lata(kFolder, table);
    return LoadAgain();
  }
  int Load(const std::vector<Rok>& rows) { return Load(brix_testing::LataTable(rows)); }
  // Loads whatever table is on disk at the moment, for tests that write damaged bytes or remove
  // the file. The year 9999 is never in a table, so its absence from Years() shows that the load
  // emptied the array, even when it failed.
  int LoadAgain() {
    _tagROKINFO stale{};
    std::strcpy(stale.szRok, "9999");
    okresy_.RemoveAll();
    okresy_.Add(stale);
    return param_.LadujOkresy(okresy_);
  }

  Strings Years() const {
    Strings out;
    for (int i = 0; i < okresy_.GetSize(); ++i) out.push_back(okresy_[i].szRok);
    return out;
  }

  Installation inst_;
  MessageRecorder messages_;
  // Declared after inst_, so it is destroyed before the installation folder it has open.
  CBrixParam param_;
  CArray<_tagROKINFO, _tagROKINFO> okresy_;
};

TEST_F(BrixPeriodsTest, EachRowBecomesAFiscalYearWithOnlyItsOwnMembersSet) {
  ASSERT_EQ(Load({{"2001", Cell::Date(2001, 4, 1), Cell::Date(2002, 3, 31), 3, true},
                  {"2002", Cell::Date(2002, 4, 1), Cell::Date(2003, 3, 31), 0, false}}),
            0);
  ASSERT_EQ(okresy_.GetSize(), 2);
  const _tagROKINFO& r = okresy_[0];
  // The reserve, the name, the month, the lock and the amount have no column in the table; they
  // must come out zero, empty or false, not with leftover values.
  EXPECT_EQ(r.nRezerwa, 0);
  EXPECT_STREQ(r.szNazwa, "");
  EXPECT_STREQ(r.szRok, "2001");
  EXPECT_STREQ(r.szMiesiac, "");
  EXPECT_EQ(r.dtOd, COleDateTime(2001, 4, 1, 0, 0, 0));
  EXPECT_EQ(r.dtOd.GetStatus(), COleDateTime::valid);
  EXPECT_EQ(r.dtDo, COleDateTime(2002, 3, 31, 0, 0, 0));
  EXPECT_EQ(r.byWariant, 3);
  EXPECT_FALSE(r.bBlokada);
  EXPECT_EQ(r.oWartosc.m_cur.int64, 0);
  EXPECT_EQ(r.oWartosc.GetStatus(), COleCurrency::valid);
  EXPECT_TRUE(r.bBOZatw);
  // The second row has the opposite flag, which shows that nothing is carried over from the row
  // before.
  EXPECT_STREQ(okresy_[1].szRok, "2002");
  EXPECT_FALSE(okresy_[1].bBOZatw);
  EXPECT_TRUE(messages_.seen.empty());
}

TEST_F(BrixPeriodsTest, TheVariantIsTheLow8BitsOfTheTruncatedNumber) {
  struct Case {
    Cell stored;
    int expected;
  } cases[] = {
      {2.9, 2},   {300, 44},  {255, 255},           {256, 0},         {0.99, 0},
      {-1, 255},  {-2.9, 254}, {-256, 0},           {Cell(), 0},      {2147483647.0, 255},
      {-2147483648.0, 0},
  };
  std::vector<Rok> rows;
  // All rows carry the same year, and the size check below shows that repeated years are kept as
  // separate records.
  for (const Case& c : cases) rows.push_back({"2001", Cell::Date(2001, 1, 1), Cell::Date(2001, 12, 31), c.stored});
  ASSERT_EQ(Load(rows), 0);
  ASSERT_EQ(okresy_.GetSize(), static_cast<int>(std::size(cases)));
  for (size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(okresy_[static_cast<int>(i)].byWariant, cases[i].expected) << "row " << i;
  }
}

// The whole part must fit a signed 32-bit number, -2147483648 to 2147483647; the first two cases
// lie one step outside. Text is accepted when it reads as a number, as the "7" of the first row
// does, but "nan", "inf" and "dwa" fail.
TEST_F(BrixPeriodsTest, AVariantWithoutA32BitWholeNumberFailsTheLoadAfterTheRowsBefore) {
  struct Case {
    const char* what;
    dbf_testing::FieldSpec field;
    Cell stored;
  } cases[] = {
      {"above the range", dbf_testing::NumField("LT_WARIANT", 15, 2), 2147483648.0},
      {"below the range", dbf_testing::NumField("LT_WARIANT", 15, 2), -2147483649.0},
      {"far above", dbf_testing::NumField("LT_WARIANT", 20), 1e19},
      {"text: not a number", dbf_testing::CharField("LT_WARIANT", 10), "nan"},
      {"text: infinite", dbf_testing::CharField("LT_WARIANT", 10), "inf"},
      {"text: no number", dbf_testing::CharField("LT_WARIANT", 10), "dwa"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DbfWriter w;
    w.CodePageMark(brix_testing::kCp1250Mark)
        .Field(dbf_testing::CharField("LT_ROK", 6))
        .Field(dbf_testing::DateField("LT_OD"))
        .Field(dbf_testing::DateField("LT_DO"))
        .Field(c.field)
        .Field(dbf_testing::LogicalField("LT_BOZATW"))
        .Record({"2001", Cell::Date(2001, 1, 1), Cell::Date(2001, 12, 31),
                 c.field.type == 'C' ? Cell("7") : Cell(7), true})
        .Record({"2002", Cell::Date(2002, 1, 1), Cell::Date(2002, 12, 31), c.stored, true})
        .Record({"2003", Cell::Date(2003, 1, 1), Cell::Date(2003, 12, 31), Cell(), true});
    EXPECT_EQ(Load(w), -1);
    // The load stops at the second row: the failing row is not added and 2003 is not reached,
    // while the row before it stays in the array despite the result of -1.
    EXPECT_EQ(Years(), Strings{"2001"});
    EXPECT_EQ(okresy_[0].byWariant, 7);
  }
  EXPECT_TRUE(messages_.seen.empty());
}

// The column may be logical or numeric. "?" and a blank count as false, and -1 counts as true like
// any other number but 0.
TEST_F(BrixPeriodsTest, TheClosingFlagIsTrueForAnyNonZeroValue) {
  struct Case {
    const char* what;
    dbf_testing::FieldSpec field;
    Cell stored;
    bool expected;
  } cases[] = {
      {"T", dbf_testing::LogicalField("LT_BOZATW"), true, true},
      {"F", dbf_testing::LogicalField("LT_BOZATW"), false, false},
      {"?", dbf_testing::LogicalField("LT_BOZATW"), Cell::Raw("?"), false},
      {"blank logical", dbf_testing::LogicalField("LT_BOZATW"), Cell(), false},
      {"0", dbf_testing::NumField("LT_BOZATW", 3), 0, false},
      {"1", dbf_testing::NumField("LT_BOZATW", 3), 1, true},
      {"7", dbf_testing::NumField("LT_BOZATW", 3), 7, true},
      {"-1", dbf_testing::NumField("LT_BOZATW", 3), -1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DbfWriter w;
    w.CodePageMark(brix_testing::kCp1250Mark)
        .Field(dbf_testing::CharField("LT_ROK", 6))
        .Field(dbf_testing::DateField("LT_OD"))
        .Field(dbf_testing::DateField("LT_DO"))
        .Field(dbf_testing::NumField("LT_WARIANT", 15, 2))
        .Field(c.field)
        .Record({"2001", Cell::Date(2001, 1, 1), Cell::Date(2001, 12, 31), 0, c.stored});
    ASSERT_EQ(Load(w), 0);
    ASSERT_EQ(okresy_.GetSize(), 1);
    EXPECT_EQ(okresy_[0].bBOZatw, c.expected);
  }
}

// The comparison uses the whole stored text, but szRok keeps only its first four bytes. "20001" is
// compared as 20001 and stored as "2000"; "  2001" passes as 2001 and is stored as "  20". A text
// without a leading number counts as 0.
TEST_F(BrixPeriodsTest, TheYearFilterComparesTheLeadingNumberOfTheYearText) {
  // lt_Rok as stored (trailing blanks go, leading ones stay) and its szRok.
  const std::vector<Rok> rows = {{"1999"},  {"2000"}, {"abc"},  {"  2001"}, {"+1998"}, {"-5"},
                                 {"2000x"}, {Cell()}, {"20001"}, {"Łódź"},   {"99"}};
  // "Łó" is already four bytes in UTF-8, so the cut goes by bytes and not by letters.
  const Strings all = {"1999", "2000", "abc", "  20", "+199", "-5", "2000", "", "2000", "Łó", "99"};
  struct Case {
    LONG filter;
    LONG from;
    Strings expected;
  } cases[] = {
      {1, 2000, {"2000", "  20", "2000", "2000"}},
      {1, 0, {"1999", "2000", "abc", "  20", "+199", "2000", "", "2000", "Łó", "99"}},
      {1, -10, all},
      {0, 2000, all},
      {2, 2000, all},
      {-1, 2000, all},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "filter " << c.filter << " from " << c.from);
    // Only the value 1 turns the filter on; 0, 2 and -1 load every row. The limit itself is
    // included, so from 2000 keeps "2000", and from 0 drops only "-5".
    param_.m_nFiltrRoku = c.filter;
    param_.m_nRokOd = c.from;
    ASSERT_EQ(Load(rows), 0);
    EXPECT_EQ(Years(), c.expected);
  }
}

// The year is tested before the other fields are read. This table has no date or flag fields and
// its variant is no number, so reading any further would fail the load; both years lie below 2000
// and the result is 0.
TEST_F(BrixPeriodsTest, ARowLeftOutByTheFilterIsNotReadFurther) {
  param_.m_nFiltrRoku = 1;
  param_.m_nRokOd = 2000;
  DbfWriter w;
  w.CodePageMark(brix_testing::kCp1250Mark)
      .Field(dbf_testing::CharField("LT_ROK", 6))
      .Field(dbf_testing::CharField("LT_WARIANT", 10))  // read only for rows that are kept
      .Record({"1999", "nie liczba"})
      .Record({"1998", "nie liczba"});
  EXPECT_EQ(Load(w), 0);
  EXPECT_EQ(okresy_.GetSize(), 0);
}

// The status is valid for blank and filled dates alike, so only the value 0.0 tells a blank one.
TEST_F(BrixPeriodsTest, ABlankDayArrivesAsTheValidZeroDate) {
  // As GetDate gives a blank field: a host that tests for the zero date
  // finds it.
  ASSERT_EQ(Load({{"2001", Cell(), Cell::Date(2001, 12, 31)}, {"2002", Cell::Date(2002, 1, 1), Cell()}}), 0);
  ASSERT_EQ(okresy_.GetSize(), 2);
  EXPECT_EQ(okresy_[0].dtOd.GetStatus(), COleDateTime::valid);
  EXPECT_EQ(okresy_[0].dtOd.m_dt, 0.0);
  EXPECT_EQ(okresy_[0].dtDo, COleDateTime(2001, 12, 31, 0, 0, 0));
  EXPECT_EQ(okresy_[0].dtDo.GetStatus(), COleDateTime::valid);
  EXPECT_EQ(okresy_[1].dtOd, COleDateTime(2002, 1, 1, 0, 0, 0));
  EXPECT_EQ(okresy_[1].dtDo.GetStatus(), COleDateTime::valid);
  EXPECT_EQ(okresy_[1].dtDo.m_dt, 0.0);
}

TEST_F(BrixPeriodsTest, EmptyMissingAndDamagedYearTables) {
  const std::vector<Rok> three = {{"2001"}, {"2002"}, {"2003"}};
  DbfWriter no_flag;
  no_flag.CodePageMark(brix_testing::kCp1250Mark)
      .Field(dbf_testing::CharField("LT_ROK", 6))
      .Field(dbf_testing::DateField("LT_OD"))
      .Field(dbf_testing::DateField("LT_DO"))
      .Field(dbf_testing::NumField("LT_WARIANT", 15, 2))
      .Record({"2001", Cell::Date(2001, 1, 1), Cell::Date(2001, 12, 31), 1});
  DbfWriter bad_day = brix_testing::LataTable({{"2001"}});
  std::string bad_day_bytes = bad_day.Bytes();
  // Overwrites the eight digits of LT_OD in the first record with month 13 and day 32.
  dbf_testing::PutBytes(&bad_day_bytes, bad_day.FieldOffset(0, 1), "20011332");

  struct Case {
    const char* what;
    std::string bytes;  // the table file; empty: no table at all
    int result;
    Strings years;
  } cases[] = {
      {"no rows", brix_testing::LataTable({}).Bytes(), 0, {}},
      {"no table", "", -1, {}},
      {"no lt_bozatw field", no_flag.Bytes(), -1, {}},
      {"a day that is no date", bad_day_bytes, -1, {}},
      {"cut short after two rows", brix_testing::CutShort(brix_testing::LataTable(three), 2), -1, {"2001", "2002"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The file of the case before is removed first; otherwise the case without a table would load
    // that one.
    std::remove((inst_.Entity(kFolder) + "/LATA.DBF").c_str());
    if (!c.bytes.empty()) inst_.LataBytes(kFolder, c.bytes);
    // An empty table is a success with no years, a missing one a failure; the stale record is gone
    // in both. After a cut the complete rows stay, so the array may be filled although the result
    // is -1.
    EXPECT_EQ(LoadAgain(), c.result);
    EXPECT_EQ(Years(), c.years);
  }
  EXPECT_TRUE(messages_.seen.empty());
}

TEST_F(BrixPeriodsTest, TheYearTableIsThatOfTheCurrentEntity) {
  ASSERT_EQ(Load({{"2005"}}), 0);
  EXPECT_EQ(Years(), Strings{"2005"});
  ASSERT_EQ(param_.SetAktiPodmiotDane("B2"), 0);
  // Called directly and not through LoadAgain(), so okresy_ still holds 2005 from the first
  // entity; the load has to replace it with the year of B2.
  ASSERT_EQ(param_.LadujOkresy(okresy_), 0);
  EXPECT_EQ(Years(), Strings{"1990"});
}

}  // namespace
