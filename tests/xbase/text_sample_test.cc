// What a table's open reads to guess its code page: the whole text of a
// small table; of a large one, blocks of records spread from its start to
// its end, and the text memos they point to, bounded in bytes whatever the
// table's and the memos' size and whatever damage the sample meets.
#include <gtest/gtest.h>

#include "platform/xbase/table.h"
#include "tests/support/fault_env.h"
#include "tests/support/temp_dir.h"
#include "tests/xbase/xbase_test_util.h"

namespace {

using dbf_testing::Cell;
using dbf_testing::DbfWriter;
using dbf_testing::MemoFormat;
using xbase_testing::TableFixture;

xbase::OpenOptions Guessing() {
  xbase::OpenOptions options;
  options.default_code_page = xbase::kGuessCodePage;
  return options;
}

std::string Repeated(const std::string& text, std::size_t bytes) {
  std::string out;
  while (out.size() < bytes) out += text;
  return out;
}

// A memo far larger than the sample is read only as far as the sample
// takes it, in every memo format, and still reads whole afterwards.
TEST(TextSample, ALargeMemoIsSampledOnlyAsFarAsTheSampleGoes) {
  const std::string memo = Repeated("Zapłacono przelewem, dziękujemy za współpracę. ", 2 * 1024 * 1024);
  for (MemoFormat format : {MemoFormat::kFpt, MemoFormat::kDbt3, MemoFormat::kDbt4}) {
    TableFixture f;
    DbfWriter w;
    w.Version(format == MemoFormat::kFpt ? 0xF5 : format == MemoFormat::kDbt3 ? 0x83 : 0x8B)
        .Memo(format)
        .CodePage(1250)
        .Field(dbf_testing::CharField("NR", 5))
        .Field(dbf_testing::MemoField("UWAGI"))
        .Record({"1", memo});
    w.WriteTo(f.dir.path(), "t");
    dbf_testing::FaultEnv env;
    std::unique_ptr<xbase::Table> t;
    {
      afx::fs::ScopedEnv scope(&env);
      t = xbase::Table::Open(f.dir.path(), "t", Guessing());
    }
    const std::string memo_file = format == MemoFormat::kFpt ? "t.fpt" : "t.dbt";
    EXPECT_LE(env.bytes_read(memo_file), 256u * 1024) << static_cast<int>(format);
    const xbase::CodePageChoice& c = t->code_page_choice();
    EXPECT_EQ(c.source, xbase::CodePageSource::kGuessed);
    EXPECT_EQ(t->code_page(), 1250);
    EXPECT_LE(c.sample_bytes, 256u * 1024) << static_cast<int>(format);
    t->Seek(0);
    EXPECT_EQ(t->GetValue(1).bytes, memo);
  }
}

// Damage in the sampled text leaves the open to go on; the damaged value is
// for its own read to report.
TEST(TextSample, DamageInTheSampleDoesNotStopTheOpen) {
  TableFixture f;
  DbfWriter w;
  w.CodePage(620).Field(dbf_testing::CharField("NAZWA", 30)).Field(dbf_testing::MemoField("UWAGI"));
  w.Record({"Zakład Usługowy Łęcki", Cell::Raw("      9999")});  // a memo block past the end
  w.Record({"Spółka Żółw, Łódź", "Płatne w ciągu 14 dni"});
  std::unique_ptr<xbase::Table> t = f.Write(w, Guessing());
  EXPECT_EQ(t->code_page(), 620);
  t->Seek(0);
  EXPECT_TRUE(xbase_testing::Throws([&] { t->GetValue(1); }, xbase::ErrorKind::kBadMemoPointer, "9999"));
  t->Seek(1);
  EXPECT_EQ(t->GetValue(1).bytes, "Płatne w ciągu 14 dni");
}

// Of a table larger than the sample, blocks spread over all of it are
// read, the last ending with the table, and no more bytes than the bound:
// text only at the start, only in the middle or only at the end is seen.
TEST(TextSample, ALargeTableIsSampledInBlocksFromStartToEnd) {
  constexpr std::uint32_t kRows = 120000;  // 16 bytes a record: 1.9 MB
  struct Case {
    const char* where;
    std::uint32_t first, last;  // the rows that hold Polish text in 1250
  };
  const Case cases[] = {{"start", 0, 50}, {"middle", 60000, 62000}, {"end", kRows - 3, kRows - 1}};
  for (const Case& c : cases) {
    dbf_testing::TempDir dir;
    dbf_testing::TableSpec layout;
    layout.fields = {dbf_testing::CharField("NAZWA", 15)};
    dbf_testing::DbfStreamWriter out(layout, dir.path(), "t");
    const std::string polish = dbf_testing::EncodeText("Łąka Żółwia", 1250);
    for (std::uint32_t r = 0; r < kRows; ++r) {
      out.Add({r >= c.first && r <= c.last ? Cell::Raw(polish) : Cell("Firma ABC")});
    }
    out.Finish();
    dbf_testing::FaultEnv env;
    std::unique_ptr<xbase::Table> t;
    {
      afx::fs::ScopedEnv scope(&env);
      t = xbase::Table::Open(dir.path(), "t", Guessing());
    }
    const xbase::CodePageChoice& choice = t->code_page_choice();
    EXPECT_EQ(t->code_page(), 1250) << c.where;
    EXPECT_EQ(choice.sample_blocks, 40u) << c.where;
    EXPECT_FALSE(choice.sample_whole) << c.where;
    EXPECT_LE(static_cast<std::uint64_t>(choice.sample_records) * 16, 512u * 1024 + 16) << c.where;
    EXPECT_LE(env.bytes_read("t.dbf"), 512u * 1024 + 64 * 1024) << c.where;
  }
}

// A table that fits the sample is read whole, and says so.
TEST(TextSample, ASmallTableIsSampledWhole) {
  TableFixture f;
  DbfWriter w;
  w.Field(dbf_testing::CharField("NAZWA", 30)).Field(dbf_testing::MemoField("UWAGI"));
  for (int i = 0; i < 20; ++i) w.Record({"Zakład Usługowy Łęcki", "Płatne w ciągu 14 dni"});
  std::unique_ptr<xbase::Table> t = f.Write(w, Guessing());
  const xbase::CodePageChoice& c = t->code_page_choice();
  EXPECT_TRUE(c.sample_whole);
  EXPECT_EQ(c.sample_blocks, 1u);
  EXPECT_EQ(c.sample_records, 20u);
}

}  // namespace
