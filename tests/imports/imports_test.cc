/*
 * Checks the string, SQL and date helpers against tables of fixed cases, and the typed recordset
 * against a small table written for each test. The recordset tests share a fixture that writes
 * seven records, opens the database on their folder and leaves the recordset on the first one. The
 * reader test then walks forward record by record, so its steps depend on the order in which SetUp
 * writes them.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "imports/kvdao/add_year_to_sql.h"
#include "imports/ordo/kv_strncpy.h"
#include "imports/veldao/vel_dao_recordset.h"
#include "imports/veltools/vel_ole_date_time.h"
#include "imports/veltools/vel_string.h"
#include "platform/dao/dao_database.h"
#include "platform/dao/dao_exception.h"
#include "tests/support/dao_error.h"
#include "tests/support/dbf_writer.h"
#include "tests/support/temp_dir.h"

namespace {

using dbf_testing::DaoErrorOf;

// The limit n counts bytes including the terminator, so "19999" with 5 keeps four digits. Polish
// letters take two bytes in UTF-8: "ąb" with 3 keeps "ą", while "aą" with 3 has room for only half
// of the second letter and drops it whole.
TEST(KVstrncpyTest, CutsToFitWithTheTerminatorAndNeverInsideACharacter) {
  struct Case {
    const char* src;
    int n;
    const char* want;
  };
  const Case cases[] = {
      {"1999", 5, "1999"},      {"19999", 5, "1999"},   {"", 5, ""},
      {"12", 3, "12"},          {"123", 3, "12"},       {"ąb", 3, "ą"},
      {"aą", 3, "a"},           {"żółw", 4, "ż"},        {"2000, październik", 31, "2000, październik"},
  };
  for (const Case& c : cases) {
    char buf[40];
    // The filler leaves no zero byte in the buffer, so a copy that forgot its terminator would
    // show in the checks below.
    std::memset(buf, 'X', sizeof buf);
    EXPECT_EQ(KVstrncpy(buf, c.src, c.n), buf);
    EXPECT_STREQ(buf, c.want) << c.src << " " << c.n;
    EXPECT_LT(std::strlen(buf), static_cast<size_t>(c.n));
  }
  char buf[4] = "abc";
  KVstrncpy(buf, nullptr, 4);
  EXPECT_STREQ(buf, "");
  KVstrncpy(buf, "zzz", 0);  // nothing written
  // The empty string left by the null source must still be there; a single copied z would show.
  EXPECT_STREQ(buf, "");
}

// The year goes at the end of the table name: a lone word is itself the name, brackets close after
// the year, and in a statement the name follows FROM in either case, after a space or a tab. A
// "from" inside a path or a quoted value stays as it is, and so does text with neither a lone name
// nor a FROM.
TEST(AddYearToSqlTest, TheTableNameTakesTheYear) {
  struct Case {
    const char* text;
    const char* year;
    const char* want;
  };
  const Case cases[] = {
      {"dok", "99", "dok99"},
      {"dok", "", "dok"},
      {"[dok]", "99", "[dok99]"},
      {"SELECT * FROM lata IN '' [FOXPRO 2.6; DATABASE=C:\\X\\dbfs\\from;]", "05",
       "SELECT * FROM lata05 IN '' [FOXPRO 2.6; DATABASE=C:\\X\\dbfs\\from;]"},
      {"select * from [dok] where x = 'FROM y'", "99", "select * from [dok99] where x = 'FROM y'"},
      {"SELECT NAZWA FROM\tdok", "01", "SELECT NAZWA FROM\tdok01"},
      {"no statement here", "99", "no statement here"},
  };
  for (const Case& c : cases) EXPECT_EQ(AddYearToSQL(CVelString(c.text), c.year), c.want) << c.text;
}

// SubstVel returns the changed text and leaves its own string alone, which the second check
// proves. Of the century years, 2000 has a 29 February and 1900 has none, since only those
// divisible by 400 are leap years.
TEST(VelToolsTest, SubstitutionAndMonthEnds) {
  CVelString s("O'Neil's");
  EXPECT_EQ(s.SubstVel("'", "\""), "O\"Neil\"s");
  EXPECT_EQ(s, "O'Neil's");
  EXPECT_EQ(CVelString("\"as is\"").SubstVel("'", "\""), "\"as is\"");
  const int days[][3] = {{1999, 2, 28}, {2000, 2, 29}, {1900, 2, 28}, {2024, 2, 29}, {2049, 12, 31},
                         {1950, 4, 30}, {1999, 3, 31}};
  for (const auto& d : days) EXPECT_EQ(CVelOleDateTime::GetMonthLastDayVel(d[0], d[1]), d[2]);
}

class VelDaoTest : public ::testing::Test {
 protected:
  // Record 0 has a value in each field and record 1 is all Null; the later ones each bring texts
  // or numbers that a reader must convert, refuse or keep whole. Add new records at the end, or
  // the MoveNext steps of the tests no longer match.
  void SetUp() override {
    dbf_testing::DbfWriter w;
    w.Field(dbf_testing::CharField("TEKST", 10))
        .Field(dbf_testing::NumField("LICZBA", 11, 2))
        .Field(dbf_testing::DateField("DATA"))
        .Field(dbf_testing::LogicalField("FLAGA"))
        .Record({"12.5", 2.5, dbf_testing::Cell::Date(2000, 1, 31), true})
        .Record({nullptr, nullptr, nullptr, nullptr})
        .Record({"2001-02-03", 7.0, nullptr, false})
        .Record({"nan", 99999999.0, nullptr, nullptr})
        .Record({"+-5", nullptr, nullptr, nullptr})
        .Record({"0050-01-01", nullptr, nullptr, nullptr})
        .Record({dbf_testing::Cell::Raw(std::string("O'N\0eil", 7)), nullptr, nullptr, nullptr});
    w.WriteTo(dir_.path(), "T");
    db_.Open(dir_.path().c_str());
    rs_.Open(AFX_DAO_USE_DEFAULT_TYPE, "T");
  }


  // Members are destroyed in reverse order: the recordset goes before the database it points to,
  // and both before the folder with their files.
  dbf_testing::TempDir dir_;
  CDaoDatabase db_;
  CVelDaoRecordset rs_{&db_};
};

TEST_F(VelDaoTest, TypedReadersConvertOnlyWhereTheValueStaysTheSame) {
  EXPECT_TRUE(rs_.IsKindOf(RUNTIME_CLASS(CVelDaoRecordset)));
  EXPECT_TRUE(rs_.IsKindOf(RUNTIME_CLASS(CDaoRecordset)));
  double d = -1;
  rs_.GetFieldValue("LICZBA", d);
  EXPECT_EQ(d, 2.5);
  rs_.GetFieldValue("TEKST", d);  // text that is a number
  EXPECT_EQ(d, 12.5);
  CString s;
  rs_.GetFieldValue("LICZBA", s);
  EXPECT_EQ(s, "2.5");
  int i = 0;
  rs_.GetFieldValue("FLAGA", i);
  EXPECT_NE(i, 0);
  EXPECT_EQ(DaoErrorOf([&] { rs_.GetFieldValue("LICZBA", i); }), dao_error::kTypeMismatch);  // 2.5 is not whole
  COleDateTime date;
  rs_.GetFieldValue("DATA", date);
  EXPECT_EQ(date.FormatIso(), "2000-01-31");
  // "12.5" was accepted as a number above, but it is no date.
  EXPECT_EQ(DaoErrorOf([&] { rs_.GetFieldValue("TEKST", date); }), dao_error::kTypeMismatch);

  rs_.MoveNext();  // all Null
  // The targets hold old values on purpose: a Null empties a text and sets numbers to 0, but
  // leaves a date as it was.
  s = "old";
  rs_.GetFieldValue("TEKST", s);
  EXPECT_EQ(s, "");
  d = 5;
  rs_.GetFieldValue("LICZBA", d);
  EXPECT_EQ(d, 0.0);
  i = 5;
  rs_.GetFieldValue("FLAGA", i);
  EXPECT_EQ(i, 0);
  COleDateTime kept(2020, 5, 6, 0, 0, 0);
  rs_.GetFieldValue("DATA", kept);
  EXPECT_EQ(kept.FormatIso(), "2020-05-06");

  rs_.MoveNext();
  rs_.GetFieldValue("TEKST", date);  // an ISO date text
  EXPECT_EQ(date.FormatIso(), "2001-02-03");
  rs_.GetFieldValue("LICZBA", i);
  EXPECT_EQ(i, 7);
  // The same text that was just read as a date is refused as a number.
  EXPECT_EQ(DaoErrorOf([&] { rs_.GetFieldValue("TEKST", d); }), dao_error::kTypeMismatch);
  EXPECT_EQ(DaoErrorOf([&] { rs_.GetFieldValue("BRAK", d); }), dao_error::kItemNotFound);

  // Texts that from_chars would take but that are not numbers, and numbers
  // or texts that name no day of years 100 to 9999, are mismatches.
  rs_.MoveNext();
  EXPECT_EQ(DaoErrorOf([&] { rs_.GetFieldValue("TEKST", d); }), dao_error::kTypeMismatch);     // "nan"
  EXPECT_EQ(DaoErrorOf([&] { rs_.GetFieldValue("LICZBA", date); }), dao_error::kTypeMismatch);  // 99999999
  rs_.MoveNext();
  EXPECT_EQ(DaoErrorOf([&] { rs_.GetFieldValue("TEKST", d); }), dao_error::kTypeMismatch);  // "+-5"
  rs_.MoveNext();
  EXPECT_EQ(DaoErrorOf([&] { rs_.GetFieldValue("TEKST", date); }), dao_error::kTypeMismatch);  // year 50
  rs_.MoveNext();
  CVelString whole;
  rs_.GetFieldValue("TEKST", s);
  whole = s;  // a zero byte inside the text does not end it
  // Counting up to the zero byte would give 3.
  EXPECT_EQ(whole.GetLength(), 7);
  EXPECT_EQ(whole.SubstVel("'", "\"").GetLength(), 7);
}

// An id is the record's position counted from 0, held as a VT_I4: one MoveNext gives 1.
TEST_F(VelDaoTest, PositionIdsAndColumnInfo) {
  rs_.MoveNext();
  COleVariant id = rs_.GetId();
  EXPECT_EQ(id.vt, VT_I4);
  EXPECT_EQ(id.lVal, 1);
  // Leaves the record first, so that MoveToId has to move to pass.
  rs_.MoveFirst();
  EXPECT_TRUE(rs_.MoveToId(id));
  EXPECT_EQ(rs_.GetAbsolutePosition(), 1);
  // Position 10 is past the seven records; the failed move must leave the recordset where it was.
  EXPECT_FALSE(rs_.MoveToId(COleVariant(static_cast<LONG>(10), VT_I4)));
  EXPECT_EQ(rs_.GetAbsolutePosition(), 1);
  tagParametryKolumny col;
  ASSERT_TRUE(rs_.GetColumnInfo(1, col));
  EXPECT_EQ(col.strNazwa, "LICZBA");
  EXPECT_EQ(col.nTyp, dbDouble);
  tagExtParametryKolumny ext;
  ASSERT_TRUE(rs_.GetExtColumnInfo(1, ext));
  EXPECT_EQ(ext.chTypPola, 'N');
  EXPECT_EQ(ext.nDlugosc, 11);
  EXPECT_EQ(ext.nDziesietne, 2);
  // Columns count from 0, so with four fields 3 is the last valid index.
  EXPECT_FALSE(rs_.GetColumnInfo(4, col));
}

}  // namespace
