// What the tabledef tells of a table whose file and header disagree: the
// facts come from the table's own header, and each disagreement is one fact
// among them (records after the header's count, a memo file whose header is
// damaged), which Verify then reports.
#include <gtest/gtest.h>

#include <string>

#include "platform/dao/dao_database.h"
#include "platform/dao/dao_recordset.h"
#include "platform/dao/dao_table_def.h"
#include "platform/dao/dao_table_def_info.h"
#include "tests/support/corruption.h"
#include "tests/support/dbf_writer.h"
#include "tests/support/temp_dir.h"

namespace {

using dbf_testing::DbfWriter;

struct Facts {
  CDaoTableDefInfo info;
  CDaoTableCheck check;
};

Facts FactsOf(const std::string& folder, const char* table) {
  CDaoDatabase db;
  db.Open(folder.c_str());
  CDaoTableDef def(&db);
  def.Open(table);
  Facts facts;
  def.GetInfo(facts.info);
  def.Verify(facts.check);
  return facts;
}

TEST(DaoTableDefTest, RecordsAfterTheHeadersCountAreCountedNotRead) {
  dbf_testing::TempDir dir;
  DbfWriter w;
  w.Field(dbf_testing::NumField("N", 2));
  for (int n = 1; n <= 5; ++n) w.Record({n});
  std::string bytes = w.Bytes();
  dbf_testing::PutLe32(&bytes, 4, 2);
  dbf_testing::WriteFile(dir.File("m.dbf"), bytes);

  Facts facts = FactsOf(dir.path(), "M");
  EXPECT_EQ(facts.info.m_lRecordCount, 2);
  EXPECT_EQ(facts.info.m_lStoredRecordCount, 2);
  EXPECT_EQ(facts.info.m_lRecordsBeyondCount, 3);
  EXPECT_FALSE(facts.check.m_bDamaged);  // the table reads to its count
  EXPECT_EQ(facts.check.m_lRecordsRead, 2);

  CDaoDatabase db;
  db.Open(dir.path().c_str());
  CDaoRecordset rs(&db);
  rs.Open(AFX_DAO_USE_DEFAULT_TYPE, "M");
  EXPECT_EQ(rs.GetRecordsBeyondCount(), 3u);
  int rows = 0;
  for (; !rs.IsEOF(); rs.MoveNext()) ++rows;
  EXPECT_EQ(rows, 2);

  // A file with no more than its count (and its end mark) has none.
  dbf_testing::WriteFile(dir.File("m.dbf"), w.Bytes());
  EXPECT_EQ(FactsOf(dir.path(), "M").info.m_lRecordsBeyondCount, 0);
}

TEST(DaoTableDefTest, AMemoFileWithADamagedHeaderIsOneFactAmongTheTables) {
  dbf_testing::TempDir dir;
  DbfWriter w;
  w.Field(dbf_testing::NumField("LP", 3)).Field(dbf_testing::MemoField("UWAGI"));
  w.Record({1, "pierwsza"}).Record({2, nullptr});
  dbf_testing::Files files = w.WriteTo(dir.path(), "KSIEGA", dbf_testing::NameCase::kUpper);
  dbf_testing::OverwriteInFile(files.memo, 6, std::string(2, '\0'));  // a block size of 0

  Facts facts = FactsOf(dir.path(), "KSIEGA");
  EXPECT_EQ(facts.info.m_lRecordCount, 2);
  EXPECT_EQ(facts.info.m_nFieldCount, 2);
  EXPECT_EQ(facts.info.m_nMemoKind, dbMemoFpt);
  EXPECT_FALSE(facts.info.m_bMemoMissing);
  EXPECT_EQ(facts.info.m_strMemoDamage.str(), "memo file \"" + files.memo + "\" declares a block size of 0");
  EXPECT_TRUE(facts.check.m_bDamaged);
  EXPECT_NE(facts.check.m_strDamage.str().find("declares a block size of 0"), std::string::npos);
}

// Verify judges how the text it reads (C fields and text memos alike)
// reads in the table's page: well in its own, poorly under a wrong mark,
// naming the page it reads well in; text of no byte above 0x7F tells
// nothing.
TEST(DaoTableDefTest, VerifyJudgesTheTextInItsPage) {
  struct Case {
    const char* table;
    int written_in;
    std::uint8_t mark;
    bool judged, reads_well;
    int better;
  };
  const Case cases[] = {
      {"RIGHT", 1250, 0xC8, true, true, 0},
      {"WRONG", 1250, 0x64, true, false, 1250},
      {"ASCII", 0, 0x64, false, true, 0},
  };
  dbf_testing::TempDir dir;
  for (const Case& c : cases) {
    DbfWriter w;
    w.CodePage(c.written_in == 0 ? 852 : c.written_in)
        .CodePageMark(c.mark)
        .Field(dbf_testing::CharField("NAZWA", 30))
        .Field(dbf_testing::MemoField("UWAGI"));
    if (c.written_in == 0) {
      w.Record({"Firma ABC", "Zaplacono"});
    } else {
      w.Record({"Zakład Usługowy Łęcki", "Zapłacono przelewem, dziękujemy"});
      w.Record({"Spółka Żółw, Łódź", "Płatne w ciągu 14 dni, gotówką"});
    }
    w.WriteTo(dir.path(), c.table);
    const Facts facts = FactsOf(dir.path(), c.table);
    EXPECT_FALSE(facts.check.m_bDamaged) << c.table;
    EXPECT_EQ(facts.check.m_bTextJudged != FALSE, c.judged) << c.table;
    EXPECT_EQ(facts.check.m_bTextReadsWell != FALSE, c.reads_well) << c.table;
    EXPECT_EQ(facts.check.m_nTextBetterCodePage, c.better) << c.table;
    EXPECT_EQ(facts.check.m_strTextBetterLanguage, c.better != 0 ? "Polish" : "") << c.table;
    EXPECT_EQ(facts.check.m_strTextLanguage, c.judged && c.reads_well ? "Polish" : "") << c.table;
  }
}

}  // namespace
