// The code page the engine reads a table's text in: the header's mark, the
// engine's setting, or (by default) a guess from the table's own text, as
// CDaoRecordset::GetCodePageInfo tells it. The guess is measured over tables
// of real Polish names, addresses and descriptions (with a text memo) in
// each Polish code page, tables of other languages, and plain ASCII.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/dao/dao_code_page_info.h"
#include "platform/dao/dao_database.h"
#include "platform/dao/dao_engine.h"
#include "platform/dao/dao_recordset.h"
#include "tests/support/dbf_writer.h"
#include "tests/support/temp_dir.h"

namespace {

using dbf_testing::Cell;
using dbf_testing::DbfWriter;

// One table row as UTF-8 literals, in the order of the fields that Write declares: NAZWA, ADRES,
// OPIS.
struct Row3 {
  const char* name;
  const char* address;
  const char* description;
};

const std::vector<Row3> kPolish = {
    {"Zakład Stolarski Józef Wąsik", "ul. Źródlana 12/4, Chorzów", "Sprzedaż mebli dębowych"},
    {"Usługi Transportowe Łukasz Żółć", "ul. Łąkowa 7, Łódź", "Przewóz towarów, opłata za paliwo"},
    {"Małgorzata Dąbrowska-Śliwińska", "os. Kościuszki 3, Kraków", "Usługa księgowa za miesiąc styczeń"},
};
// The accented letters used here have the same bytes in pages 850 and 852, so a table written in
// 850 reads right as 852.
const std::vector<Row3> kGerman = {
    {"Müller GmbH", "Straße der Einheit 5, Görlitz", "Lieferung für Köln"},
    {"Bäckerei Schön", "Hauptstraße 1, München", "Brötchen und Kuchen"},
};
const std::vector<Row3> kRussian = {
    {"Иванов Иван Иванович", "улица Ленина, дом 5, Москва", "Поставка товара"},
    {"Петров Сергей", "проспект Мира 12, Самара", "Оплата услуг"},
};
// No byte here is above 127, so the text gives the guess nothing to go on.
const std::vector<Row3> kAscii = {
    {"Firma ABC 123", "ul. Polna 5, 00-001 Warszawa", "Invoice 12/2024"},
    {"Stolbud Sp. z o.o.", "Rynek 1", "Zakup drewna"},
};

// The page written and the page chosen are kept apart because they may differ while the text still
// reads right.
struct TableCase {
  const std::vector<Row3>* rows;
  int written_in;
  short source;  // what GetCodePageInfo says
  int read_as;   // the page chosen
};

// For example, German written in 850 is expected to be guessed as 852 with its texts intact, and
// plain ASCII ends as undecided with 852 as the page used.
const TableCase kCases[] = {
    {&kPolish, 852, dbCodePageGuessed, 852},   {&kPolish, 620, dbCodePageGuessed, 620},
    {&kPolish, 1250, dbCodePageGuessed, 1250}, {&kGerman, 850, dbCodePageGuessed, 852},
    {&kGerman, 1250, dbCodePageGuessed, 1250}, {&kRussian, 866, dbCodePageGuessed, 866},
    {&kRussian, 1251, dbCodePageGuessed, 1251}, {&kAscii, 852, dbCodePageUndecided, 852},
};

class CodePageChoiceTest : public ::testing::Test {
 protected:
  void SetUp() override { db_.Open(dir_.path().c_str(), FALSE, TRUE, "FOXPRO 2.6;"); }
  // The engine settings are shared by the whole process. Without this reset, the pages set by one
  // test would carry over into the next.
  void TearDown() override { dao::Engine() = dao::EngineSettings(); }

  // The page that encodes the text and the mark byte in the header are separate, so a table can
  // carry a false mark. A mark of 0 stands for none.
  void Write(const std::string& name, const std::vector<Row3>& rows, int code_page, std::uint8_t mark = 0) {
    DbfWriter w;
    w.CodePage(code_page)
        .CodePageMark(mark)
        .Field(dbf_testing::CharField("NAZWA", 40))
        .Field(dbf_testing::CharField("ADRES", 40))
        .Field(dbf_testing::MemoField("OPIS"));
    for (const Row3& r : rows) w.Record({r.name, r.address, r.description});
    w.WriteTo(dir_.path(), name);
  }

  // The rows as the engine reads them; *info the code page it chose.
  std::vector<std::string> Read(const std::string& name, CDaoCodePageInfo* info) {
    CDaoRecordset rs(&db_);
    rs.Open(AFX_DAO_USE_DEFAULT_TYPE, name.c_str());
    rs.GetCodePageInfo(*info);
    std::vector<std::string> texts;
    for (; !rs.IsEOF(); rs.MoveNext()) {
      // Flattens the rows into one list, field by field, so three rows give nine texts. Texts
      // builds its list in the same order, which lets the two be compared directly.
      for (int i = 0; i < 3; ++i) texts.emplace_back(rs.GetFieldValue(i).TextView());
    }
    return texts;
  }

  static std::vector<std::string> Texts(const std::vector<Row3>& rows) {
    std::vector<std::string> texts;
    for (const Row3& r : rows) texts.insert(texts.end(), {r.name, r.address, r.description});
    return texts;
  }

  // Declared before db_, so it is destroyed after it: the folder outlives the database opened on
  // it.
  dbf_testing::TempDir dir_;
  CDaoDatabase db_;
};

TEST_F(CodePageChoiceTest, UnmarkedTablesReadRightByDefault) {
  int n = 0;
  for (const TableCase& c : kCases) {
    // A new table name for each case, T0 onwards, so that no case reads the file of another.
    std::string name = "T" + std::to_string(n++);
    Write(name, *c.rows, c.written_in);
    CDaoCodePageInfo info;
    // Read also fills info, so this check has to come before those on info below.
    EXPECT_EQ(Read(name, &info), Texts(*c.rows)) << "written in " << c.written_in;
    EXPECT_EQ(info.m_nSource, c.source) << "written in " << c.written_in;
    EXPECT_EQ(info.m_nCodePage, c.read_as) << "written in " << c.written_in;
    EXPECT_EQ(info.m_nMark, 0);
    EXPECT_GT(info.m_lSampleBytes, 0);
    if (c.source == dbCodePageGuessed) {
      EXPECT_GE(info.m_dConfidence, 0.9) << "written in " << c.written_in;
      EXPECT_GT(info.m_lHighBytes, 0);
    } else {
      // Undecided goes with a sample without high bytes. The sample itself is still not empty, as
      // checked above.
      EXPECT_EQ(info.m_lHighBytes, 0);
    }
  }
}

// The cases show the precedence: a forced page beats the mark, a known mark beats the guess, and a
// set default page replaces the guess where the mark is missing or unknown.
TEST_F(CodePageChoiceTest, MarkSettingAndForce) {
  Write("marked", kPolish, 1250, 0xC8);
  Write("plain", kPolish, 620);
  Write("unknown", kPolish, 620, 0x7B);  // a mark of no page the engine reads
  Write("wrong", kPolish, 620, 0x64);    // marked 852, written in 620
  struct Case {
    const char* table;
    int default_code_page;
    // Zero forces nothing.
    int force_code_page;
    short source;
    int read_as;
    // Whether the chosen page gives back the original texts. A page can be chosen by the rules and
    // still be the wrong one.
    bool reads_right;
  };
  // Follow the table "wrong": its mark makes the engine read 620 text as 852, which garbles it,
  // and forcing 620 over the mark brings the texts back.
  const Case cases[] = {
      {"marked", dao::kAutoCodePage, 0, dbCodePageFromMark, 1250, true},
      {"plain", 1250, 0, dbCodePageSet, 1250, false},
      {"plain", 620, 0, dbCodePageSet, 620, true},
      {"unknown", dao::kAutoCodePage, 0, dbCodePageGuessed, 620, true},
      {"unknown", 852, 0, dbCodePageSet, 852, false},
      {"wrong", dao::kAutoCodePage, 0, dbCodePageFromMark, 852, false},
      {"wrong", dao::kAutoCodePage, 620, dbCodePageForced, 620, true},
      {"marked", dao::kAutoCodePage, 852, dbCodePageForced, 852, false},
  };
  for (const Case& c : cases) {
    // Both settings are assigned for each case, before Read opens the table, so nothing is left
    // from the case before.
    dao::Engine().default_code_page = c.default_code_page;
    dao::Engine().force_code_page = c.force_code_page;
    CDaoCodePageInfo info;
    std::vector<std::string> texts = Read(c.table, &info);
    // Compares the match with the expected flag, so a case marked false fails if the texts happen
    // to read right.
    EXPECT_EQ(texts == Texts(kPolish), c.reads_right) << c.table << " " << c.default_code_page;
    EXPECT_EQ(info.m_nSource, c.source) << c.table << " " << c.default_code_page;
    EXPECT_EQ(info.m_nCodePage, c.read_as) << c.table << " " << c.default_code_page;
    // The unknown mark is reported whether the page then came from the guess or from the setting.
    EXPECT_EQ(info.HasUnknownMark(), std::string(c.table) == "unknown");
  }
}

}  // namespace
