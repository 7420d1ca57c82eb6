// Salvage instead of stop: values that cannot be decoded, and the memos of a
// table whose memo file is missing, delivered as Null and told to the host.
#include "platform/dao/dao_salvage.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/dao/dao_database.h"
#include "platform/dao/dao_engine.h"
#include "platform/dao/dao_exception.h"
#include "platform/dao/dao_recordset.h"
#include "tests/support/dao_error.h"
#include "tests/support/dbf_writer.h"
#include "tests/support/temp_dir.h"

namespace {

using dbf_testing::DaoErrorOf;
using dbf_testing::Cell;
using dbf_testing::DbfWriter;
using dbf_testing::TempDir;


// What one field of one row delivers: its text, number, flag or "null".
std::string Shown(const COleVariant& v) {
  // The text form lets a whole row be compared as one string. An empty text shows as two quote
  // marks, so it can't be mistaken for Null, and %g drops trailing zeros: 12.5 stays "12.5" and
  // 1.0 becomes "1".
  switch (v.vt) {
    case VT_NULL: return "null";
    case VT_BSTR: return v.TextView().empty() ? "\"\"" : std::string(v.TextView());
    case VT_R8: {
      char buf[32];
      std::snprintf(buf, sizeof buf, "%g", v.dblVal);
      return buf;
    }
    case VT_BOOL: return v.boolVal ? "true" : "false";
    case VT_DATE: return "date";
    default: return "vt " + std::to_string(v.vt);
  }
}

class SalvageTest : public ::testing::Test {
 protected:
  // Runs before each test with both salvage settings left at their defaults; a test that wants
  // Nulls sets them itself before it opens its recordset.
  void SetUp() override {
    folder_ = dir_.Sub("DANE");
    // Record 2 holds one bad value in each of four fields, record 3 a memo
    // pointer past the end of the memo file, as in a copy cut short.
    DbfWriter w;
    // Each raw cell fills its field but can't be decoded: seven asterisks in the 7-wide number,
    // February 31 as a date, X as a flag. The nullptr memo of record 2 is different: it is simply
    // empty, so it reads as Null without a report.
    w.Field(dbf_testing::NumField("KWOTA", 7, 2))
        .Field(dbf_testing::DateField("DATA"))
        .Field(dbf_testing::LogicalField("ZAPL"))
        .Field(dbf_testing::CharField("OPIS", 10))
        .Field(dbf_testing::MemoField("UWAGI"))
        .Record({12.5, Cell::Date(2024, 2, 29), true, "pierwszy", "notatka"})
        .Record({Cell::Raw("*******"), Cell::Raw("20230231"), Cell::Raw("X"), "drugi", nullptr})
        .Record({1.0, Cell::Date(2024, 3, 1), false, "trzeci", Cell::Raw("       999")});
    files_ = w.WriteTo(folder_, "dok");
    db_.Open(folder_.c_str(), FALSE, TRUE, "FOXPRO 2.6;");
    // The callback holds this fixture's address while the engine settings outlive the fixture, so
    // TearDown has to replace them before told_ is destroyed.
    dao::Engine().on_salvaged = [this](const dao::SalvagedValue& v) { told_.push_back(v); };
  }
  // Assigning fresh settings clears the callback and both salvage choices together, so no test
  // inherits them from the one before.
  void TearDown() override { dao::Engine() = dao::EngineSettings(); }

  // Every row, fields in order, "|" between them.
  std::vector<std::string> Rows(CDaoRecordset& rs) {
    // Reads from the current record and leaves the recordset at its end; a second pass needs
    // MoveFirst, or it returns no rows.
    std::vector<std::string> rows;
    for (; !rs.IsEOF(); rs.MoveNext()) {
      std::string row;
      for (short i = 0; i < rs.GetFieldCount(); ++i) row += (i ? "|" : "") + Shown(rs.GetFieldValue(i));
      rows.push_back(row);
    }
    return rows;
  }

  // Members are destroyed in reverse order, so db_ goes before the directory that holds its
  // tables.
  TempDir dir_;
  std::string folder_;
  dbf_testing::Files files_;
  CDaoDatabase db_;
  std::vector<dao::SalvagedValue> told_;
};

TEST_F(SalvageTest, StopIsTheDefaultAndRaisesAsBefore) {
  CDaoRecordset rs(&db_);
  rs.Open(AFX_DAO_USE_DEFAULT_TYPE, "dok");
  rs.MoveNext();
  EXPECT_EQ(DaoErrorOf([&] { rs.GetFieldValue("KWOTA"); }), dao_error::kBadFieldValue);
  // The error raised for one field leaves the recordset usable, so the move to record 3 still
  // works.
  rs.MoveNext();
  EXPECT_EQ(DaoErrorOf([&] { rs.GetFieldValue("UWAGI"); }), dao_error::kBadMemoPointer);
  EXPECT_TRUE(told_.empty());
}

TEST_F(SalvageTest, BadValuesBecomeNullAndEachIsToldOnce) {
  dao::Engine().bad_values = dao::Salvage::kNull;
  // The counter isn't reset by TearDown, so the test compares the difference and not the total.
  const std::uint64_t before = dao::SalvagedValueCount();
  CDaoRecordset rs(&db_);
  rs.Open(AFX_DAO_USE_DEFAULT_TYPE, "dok");
  EXPECT_EQ(Rows(rs), (std::vector<std::string>{"12.5|date|true|pierwszy|notatka",
                                                "null|null|null|drugi|null",
                                                "1|date|false|trzeci|null"}));
  // Read again: the values are Null again, and told no more.
  rs.MoveFirst();
  EXPECT_EQ(Rows(rs).size(), 3u);

  struct Want {
    long record;
    const char* field;
    char type;
    const char* raw;
    long code;
  };
  const Want want[] = {
      {2, "KWOTA", 'N', "*******", dao_error::kBadFieldValue},
      {2, "DATA", 'D', "20230231", dao_error::kBadFieldValue},
      {2, "ZAPL", 'L', "X", dao_error::kBadFieldValue},
      {3, "UWAGI", 'M', "       999", dao_error::kBadMemoPointer},
  };
  // Must be an ASSERT: the loop below indexes want by told_'s size and would run past the array if
  // more values were told.
  ASSERT_EQ(told_.size(), std::size(want));
  for (std::size_t i = 0; i < told_.size(); ++i) {
    const dao::SalvagedValue& v = told_[i];
    EXPECT_EQ(v.record, want[i].record) << i;
    EXPECT_EQ(v.field.str(), want[i].field) << i;
    EXPECT_EQ(v.type, want[i].type) << i;
    EXPECT_EQ(v.raw, want[i].raw) << i;
    EXPECT_EQ(v.error_code, want[i].code) << i;
    EXPECT_NE(v.table_path.str().find("dok.dbf"), std::string::npos) << v.table_path.str();
    EXPECT_NE(v.description.str().find(want[i].field), std::string::npos) << v.description.str();
  }
  EXPECT_EQ(dao::SalvagedValueCount() - before, std::size(want));
}

TEST_F(SalvageTest, AFilterOrSortOverABadValueSeesNullAndTellsItOnce) {
  dao::Engine().bad_values = dao::Salvage::kNull;
  CDaoRecordset rs(&db_);
  // Record 1 passes with 12.5 and record 2 because its asterisks count as Null; record 3 fails, as
  // 1 is not above 5.
  rs.m_strFilter = "KWOTA IS NULL OR KWOTA > 5";
  rs.m_strSort = "DATA DESC";
  rs.Open(AFX_DAO_USE_DEFAULT_TYPE, "dok");
  std::vector<std::string> descriptions;
  for (; !rs.IsEOF(); rs.MoveNext()) descriptions.push_back(Shown(rs.GetFieldValue("OPIS")));
  // The bad date sorts as Null, after the real dates when descending.
  EXPECT_EQ(descriptions, (std::vector<std::string>{"pierwszy", "drugi"}));
  int kwota = 0, data = 0;
  for (const dao::SalvagedValue& v : told_) {
    // Each comparison adds 0 or 1. Filter, sort and reading may all touch the same bad value, yet
    // the sum must stay 1.
    kwota += v.field.str() == "KWOTA";
    data += v.field.str() == "DATA";
  }
  EXPECT_EQ(kwota, 1);
  EXPECT_EQ(data, 1);
}

TEST_F(SalvageTest, ExactDigitsOfABadNumberAreSalvagedToo) {
  dao::Engine().bad_values = dao::Salvage::kNull;
  CDaoRecordset rs(&db_);
  rs.Open(AFX_DAO_USE_DEFAULT_TYPE, "dok");
  rs.MoveNext();
  // Starts non-empty so that the check below proves the call cleared it.
  CString digits = "x";
  EXPECT_FALSE(rs.GetFieldDigits("KWOTA", digits));
  EXPECT_TRUE(digits.IsEmpty());
  ASSERT_EQ(told_.size(), 1u);
  EXPECT_EQ(told_[0].raw, "*******");
}

TEST_F(SalvageTest, AMissingMemoFileOpensWithItsMemosNullUnderNull) {
  ASSERT_EQ(std::remove(files_.memo.c_str()), 0);
  // With missing_memo at its default, the table is refused at Open, before any field is read.
  CDaoRecordset refused(&db_);
  EXPECT_EQ(DaoErrorOf([&] { refused.Open(AFX_DAO_USE_DEFAULT_TYPE, "dok"); }), dao_error::kDamagedFile);

  dao::Engine().missing_memo = dao::Salvage::kNull;
  CDaoRecordset rs(&db_);
  rs.Open(AFX_DAO_USE_DEFAULT_TYPE, "dok");
  // Going to record 3 first shows that reports follow the order of reading: told_ holds 3, then 1.
  rs.MoveLast();
  // Bad values still stop: only the memos are salvaged.
  EXPECT_EQ(Shown(rs.GetFieldValue("UWAGI")), "null");
  rs.MoveFirst();
  EXPECT_EQ(Shown(rs.GetFieldValue("UWAGI")), "null");
  EXPECT_EQ(Shown(rs.GetFieldValue("OPIS")), "pierwszy");
  rs.MoveNext();
  EXPECT_EQ(Shown(rs.GetFieldValue("UWAGI")), "null");  // no memo: nothing lost, nothing told
  EXPECT_EQ(DaoErrorOf([&] { rs.GetFieldValue("KWOTA"); }), dao_error::kBadFieldValue);
  ASSERT_EQ(told_.size(), 2u);
  EXPECT_EQ(told_[0].record, 3);
  EXPECT_EQ(told_[1].record, 1);
  for (const dao::SalvagedValue& v : told_) {
    EXPECT_EQ(v.field.str(), "UWAGI");
    // Record 3 also has a bad pointer, but with no memo file to look in, the missing file is the
    // error reported.
    EXPECT_EQ(v.error_code, dao_error::kDamagedFile);
  }
}

TEST_F(SalvageTest, DamageThatEndsTheTableStaysAnError) {
  dao::Engine().bad_values = dao::Salvage::kNull;
  dao::Engine().missing_memo = dao::Salvage::kNull;
  DbfWriter w;
  w.Field(dbf_testing::NumField("ID", 3)).Record({1}).Record({2}).Record({3});
  std::string bytes = w.Bytes();
  // The offset counts records from 0, so records 1 and 2 remain while the header still promises
  // three.
  bytes.resize(w.RecordOffset(2));  // the third record cut off
  dbf_testing::WriteFile(folder_ + "/cut.dbf", bytes);
  CDaoRecordset rs(&db_);
  rs.Open(AFX_DAO_USE_DEFAULT_TYPE, "cut");
  // This move reaches record 2, the last one present; the next one runs into the cut and raises
  // despite both salvage settings.
  rs.MoveNext();
  EXPECT_EQ(DaoErrorOf([&] { rs.MoveNext(); }), dao_error::kTableCutShort);

  bytes = w.Bytes();
  dbf_testing::PutLe16(&bytes, 10, 99);  // a record length its fields do not take
  dbf_testing::WriteFile(folder_ + "/header.dbf", bytes);
  CDaoRecordset damaged(&db_);
  // A 3-wide field plus the deletion mark takes 4 bytes, not 99, so the table is refused at Open
  // instead of while moving.
  EXPECT_EQ(DaoErrorOf([&] { damaged.Open(AFX_DAO_USE_DEFAULT_TYPE, "header"); }), dao_error::kDamagedFile);
  EXPECT_TRUE(told_.empty());
}

}  // namespace
