/*
 * Checks how recordsets build and open their statements, and how field values become plain C++
 * values. The fixture connects one settings object to a fresh installation and makes it the
 * current source, which recordsets without a database of their own then use. The opening methods
 * and AddBrixDatabase put the table name, year and folder into one statement template, and refuse
 * texts that would break out of it. The readers are then run over the three rows of DOK99, whose
 * values and blanks set the expected results. The currency conversion is tested alone, because it
 * depends on the process locale.
 */
#include "core/tras_recordset.h"

#include <gtest/gtest.h>

#include <clocale>

#include "core/double_to_currency.h"
#include "core/free_readers.h"
#include "platform/dao/dao_database.h"
#include "tests/core/core_fixture.h"
#include "tests/support/dao_error.h"

namespace {

using core_testing::Installation;
using core_testing::TestParam;
using dbf_testing::DaoErrorOf;

class TrasRecordsetTest : public ::testing::Test {
 protected:
  // The path has to be set before the connect, and the entity chosen before any recordset opens,
  // since choosing it also installs param_ as the current source.
  void SetUp() override {
    param_.SetPath(inst_.path());
    param_.SetAktiYear("1999");
    ASSERT_EQ(param_.InitSourceDatabase(), 0);
    param_.SetAktiPodmiotDane("FIRM0001");
  }

  // Declared before param_ so that it is destroyed after it: the settings object and its database
  // go while the installation still exists.
  Installation inst_;
  TestParam param_;
};

TEST_F(TrasRecordsetTest, EveryKindOfFolderOpensThroughTheTemplate) {
  CTrasRecordset common;
  common.OpenCommonPodmiotRecordset("podmioty");
  EXPECT_EQ(common.GetSQL(), "SELECT * FROM podmioty IN '' [FOXPRO 2.6; DATABASE=" + inst_.path() + "\\dbfs;]");
  EXPECT_EQ(common.m_pDatabase, param_.GetSourceDatabase());
  EXPECT_EQ(common.GetCString("NAZWA"), "Kowalski i Syn");

  CTrasRecordset entity;
  entity.OpenPodmiotRecordset("dok", true);  // the year step: dok99
  EXPECT_EQ(entity.GetSQL(),
            "SELECT * FROM dok99 IN '' [FOXPRO 2.6; DATABASE=" + inst_.path() + "\\dbfs\\FIRM0001;]");
  CTrasRecordset no_year;
  // Without the year step the plain name dok is looked up, and the folder holds only DOK99.
  EXPECT_EQ(DaoErrorOf([&] { no_year.OpenPodmiotRecordset("dok", false); }), dao_error::kTableNotFound);
  EXPECT_FALSE(no_year.IsOpen());

  CTrasRecordset archive;
  archive.OpenArchiwRecordset("arch");
  EXPECT_EQ(archive.GetLong("NR"), 7);

  CTrasRecordset config;
  config.OpenConfigRecordset("users");
  // The configuration statement ends its folder without the semicolon that the other kinds have.
  EXPECT_EQ(config.GetSQL(), "SELECT * FROM users IN '' [FOXPRO 2.6; DATABASE=" + inst_.path() + "\\cfg;]");
  EXPECT_EQ(config.GetCString("us_pth2dbf"), "c:\\dane");

  // A recordset given a database keeps it; a reopened one keeps the first.
  CDaoDatabase own;
  // This database covers the same folder as the source's, so only the pointer compared below shows
  // which of the two was used.
  own.Open(inst_.dir().File("DBFS").c_str());
  CTrasRecordset explicit_db(&own);
  explicit_db.OpenCommonPodmiotRecordset("podmioty");
  EXPECT_EQ(explicit_db.m_pDatabase, &own);
}

TEST_F(TrasRecordsetTest, AddBrixDatabaseBuildsTheStatementWithoutOpening) {
  const CString dbfs = inst_.path() + "\\dbfs";
  // The installation has no table called lata, so getting a statement back shows that nothing was
  // looked up. The first flag adds the year to the table name, the second adds the entity's
  // folder.
  EXPECT_EQ(CTrasRecordset::AddBrixDatabase("lata", false, false),
            "SELECT * FROM lata IN '' [FOXPRO 2.6; DATABASE=" + dbfs + ";]");
  EXPECT_EQ(CTrasRecordset::AddBrixDatabase("lata", false, true),
            "SELECT * FROM lata IN '' [FOXPRO 2.6; DATABASE=" + dbfs + "\\FIRM0001;]");
  EXPECT_EQ(CTrasRecordset::AddBrixDatabase("dok", true, true),
            "SELECT * FROM dok99 IN '' [FOXPRO 2.6; DATABASE=" + dbfs + "\\FIRM0001;]");
}

TEST_F(TrasRecordsetTest, TextsThatCouldChangeTheStatementAreRefused) {
  // A table name must be a bare name. Blanks, quotes, brackets, semicolons and path parts are all
  // reported as a table that was not found, and so is the empty name.
  for (const char* table : {"", "x y", "dok;", "a]", "..\\x", "podmioty WHERE 1=0", "dok'"}) {
    CTrasRecordset rs;
    EXPECT_EQ(DaoErrorOf([&] { rs.OpenCommonPodmiotRecordset(table); }), dao_error::kTableNotFound) << table;
    EXPECT_FALSE(rs.IsOpen());
    // The same check holds for the static builder, whose text a caller may pass to an open of its
    // own.
    EXPECT_EQ(DaoErrorOf([&] { CTrasRecordset::AddBrixDatabase(table, false, false); }),
              dao_error::kTableNotFound)
        << table;
  }
  // The folder stands inside the square brackets of the statement, where a closing bracket would
  // end the connect text and a semicolon would start another key. The table name is valid here, so
  // the error is about the path.
  for (const char* folder : {"x;] WHERE 1=0", "a]b", "a;DATABASE=/etc", "a\nb"}) {
    param_.SetAktiPodmiotDane(folder);
    CTrasRecordset rs;
    EXPECT_EQ(DaoErrorOf([&] { rs.OpenPodmiotRecordset("dok", true); }), dao_error::kNotValidPath) << folder;
    EXPECT_EQ(DaoErrorOf([&] { CTrasRecordset::AddBrixDatabase("dok", false, true); }),
              dao_error::kNotValidPath)
        << folder;
  }
  // A year text that is not part of a bare name cannot slip in either.
  param_.SetAktiPodmiotDane("FIRM0001");
  // The last two characters of this year are the whole text, which makes the table name dok1]. The
  // folder is valid again, so the refusal comes from the name.
  param_.SetAktiYear("1]");
  EXPECT_EQ(DaoErrorOf([&] { CTrasRecordset::AddBrixDatabase("dok", true, true); }), dao_error::kTableNotFound);
}

TEST_F(TrasRecordsetTest, SetParamRedirectsEveryRecordset) {
  Installation other_inst;
  TestParam other;
  other.SetPath(other_inst.path());
  ASSERT_EQ(other.InitSourceDatabase(), 0);
  CTrasRecordset any;
  // The call goes through one recordset, yet the next one, which was never told of the other
  // source, opens there too.
  any.SetParam(&other);
  CTrasRecordset rs;
  rs.OpenCommonPodmiotRecordset("podmioty");
  EXPECT_EQ(rs.m_pDatabase, other.GetSourceDatabase());
  EXPECT_NE(rs.GetSQL().Find(other_inst.path()), -1);
  // Puts the fixture's object back while the other still exists, so the other's destructor finds a
  // pointer that is not its own and leaves it alone.
  any.SetParam(&param_);
}

TEST_F(TrasRecordsetTest, MemberReadersTurnFieldsIntoPlainValues) {
  CTrasRecordset rs;
  rs.OpenPodmiotRecordset("dok", true);
  EXPECT_EQ(rs.GetDouble("KWOTA"), 1234.5);
  // The fraction is cut off towards zero: 2.9 gives 2 here and -2.9 gives -2 in the next row,
  // where rounding would give 3 and -3.
  EXPECT_EQ(rs.GetLong("ILOSC"), 2);
  EXPECT_EQ(rs.GetCString("OPIS"), "O'Neil \"x\"");
  // Only the apostrophe is replaced, by a double quote; the double quotes already in the text
  // stay.
  EXPECT_EQ(rs.GetCStringSubst("OPIS"), "O\"Neil \"x\"");
  COleDateTime date = rs.GetDate("DATA");
  EXPECT_EQ(date.FormatIso(), "1999-03-31");
  EXPECT_TRUE(rs.GetBool("ZAPLAC"));
  // Compared with 0 because a BOOL is true for any non-zero value, not just for TRUE.
  EXPECT_NE(rs.GetBOOL("ZAPLAC"), 0);
  COleCurrency money = rs.GetCurrency("KWOTA");
  // A currency counts ten-thousandths, so 1234.5 is 12345000 units, and -0.01 in the next row is
  // -100.
  EXPECT_EQ(money.m_cur.int64, 12345000);
  EXPECT_EQ(money.GetStatus(), COleCurrency::valid);

  rs.MoveNext();
  EXPECT_EQ(rs.GetLong("ILOSC"), -2);
  EXPECT_EQ(rs.GetCString("OPIS"), "");
  EXPECT_EQ(rs.GetCStringSubst("OPIS"), "");
  // A blank text field is the empty text, and every reader gives for it
  // what it gave when the engine delivered it as Null.
  EXPECT_EQ(rs.GetDouble("OPIS"), 0.0);
  EXPECT_EQ(rs.GetLong("OPIS"), 0);
  EXPECT_EQ(rs.GetDate("OPIS").m_dt, 0.0);
  EXPECT_EQ(rs.GetDate("OPIS").GetStatus(), COleDateTime::valid);
  EXPECT_FALSE(rs.GetBool("OPIS"));
  EXPECT_EQ(rs.GetBOOL("OPIS"), 0);
  EXPECT_EQ(rs.GetCurrency("OPIS").m_cur.int64, 0);
  COleDateTime untouched = rs.GetDate("DATA");  // a Null date leaves the default
  EXPECT_EQ(untouched.m_dt, 0.0);
  EXPECT_EQ(untouched.GetStatus(), COleDateTime::valid);
  EXPECT_FALSE(rs.GetBool("ZAPLAC"));
  EXPECT_EQ(rs.GetBOOL("ZAPLAC"), 0);
  EXPECT_EQ(rs.GetCurrency("KWOTA").m_cur.int64, -100);

  rs.MoveNext();
  EXPECT_EQ(rs.GetLong("ILOSC"), 7);
  EXPECT_EQ(rs.GetCString("OPIS"), "ąćęłńóśźż");
  // A blank number reads as 0, so a caller cannot tell it from a stored zero through this reader.
  EXPECT_EQ(rs.GetDouble("KWOTA"), 0.0);
  EXPECT_EQ(rs.GetDate("DATA").GetDay(), 29);

  // The plus sign turns each lambda into a plain function pointer, which gives the list a single
  // element type.
  for (auto read : {+[](CTrasRecordset& r) { r.GetDouble("NIEMA"); },
                    +[](CTrasRecordset& r) { r.GetCString("NIEMA"); },
                    +[](CTrasRecordset& r) { r.GetDate("NIEMA"); },
                    +[](CTrasRecordset& r) { r.GetBool("NIEMA"); }}) {
    EXPECT_EQ(DaoErrorOf([&] { read(rs); }), dao_error::kItemNotFound);
  }
  // Text that is not blank is a type mismatch for a number reader, unlike the blank text of the
  // second row, which gave 0.
  EXPECT_EQ(DaoErrorOf([&] { rs.GetDouble("OPIS"); }), dao_error::kTypeMismatch);
}

TEST_F(TrasRecordsetTest, FreeReadersTakeTheVariantMemberOfTheirKind) {
  // The free readers take an ordinary recordset, so the statement and the database are supplied by
  // hand here.
  CDaoRecordset plain(param_.GetSourceDatabase());
  plain.Open(AFX_DAO_USE_DEFAULT_TYPE,
             CTrasRecordset::AddBrixDatabase("dok", true, true).GetString(), dbReadOnly);
  EXPECT_EQ(GetDouble(&plain, "KWOTA"), 1234.5);
  EXPECT_TRUE(GetBool(&plain, "ZAPLAC"));
  COleDateTime d = GetData(&plain, "DATA");
  EXPECT_EQ(d.FormatIso(), "1999-03-31");
  EXPECT_EQ(d.GetStatus(), COleDateTime::valid);
  EXPECT_EQ(DaoErrorOf([&] { GetDouble(&plain, "OPIS"); }), dao_error::kTypeMismatch);
  plain.MoveNext();
  EXPECT_EQ(GetData(&plain, "DATA").m_dt, 0.0);
  // A blank text field reads as a Null one did.
  EXPECT_EQ(GetDouble(&plain, "OPIS"), 0.0);
  EXPECT_FALSE(GetBool(&plain, "OPIS"));
  EXPECT_EQ(GetData(&plain, "OPIS").m_dt, 0.0);
  EXPECT_EQ(GetData(&plain, "OPIS").GetStatus(), COleDateTime::valid);
}

TEST(Double2CurrencyTest, TheNumberSurvivesTheTextRoundTripInAnyLocale) {
  struct Case {
    double value;
    long long units;
  };
  // The value 0.00005 is half a unit and must round up to 1. A million is 10000000000 units, more
  // than 32 bits can hold.
  const Case cases[] = {{1234.5, 12345000}, {-0.01, -100}, {0.00005, 1}, {0.0, 0}, {-1e6, -10000000000LL}};
  const char* saved = std::setlocale(LC_NUMERIC, nullptr);
  // Copied at once, because later setlocale calls may overwrite the text that the pointer refers
  // to.
  std::string restore = saved ? saved : "C";
  for (const char* locale : {"C", "pl_PL.UTF-8"}) {
    // The Polish locale writes a decimal comma, which would break a round trip that expects a
    // point. If it is not installed, the call changes nothing and the pass repeats under C.
    std::setlocale(LC_NUMERIC, locale);
    for (const Case& c : cases) {
      COleCurrency cur = Double2Currency(c.value);
      EXPECT_EQ(cur.GetStatus(), COleCurrency::valid) << c.value << " " << locale;
      EXPECT_EQ(cur.m_cur.int64, c.units) << c.value << " " << locale;
    }
  }
  std::setlocale(LC_NUMERIC, restore.c_str());
  // A currency ends near 922 trillion, so this value must be marked invalid rather than wrap
  // round.
  EXPECT_EQ(Double2Currency(1e300).GetStatus(), COleCurrency::invalid);
}

}  // namespace
