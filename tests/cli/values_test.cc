// The values tras hands on, through the program run as a process: numbers
// digit for digit as the table stores them, blank text as empty text, dates
// outside the range of dates as errors that leave no half row, distinct keys
// for repeated field names, and memory bounded by bytes whatever the table's
// width or memos.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/cli/tras_process.h"
#include "tests/support/dbf_writer.h"
#include "tests/support/temp_dir.h"

namespace tras_testing {
namespace {

using dbf_testing::Cell;
using dbf_testing::DbfWriter;

struct Expected {
  const char* format;
  std::string out;
};

void ExpectTable(const std::string& folder, const std::string& table, const std::vector<std::string>& options,
                 const std::vector<Expected>& cases) {
  for (const Expected& c : cases) {
    std::vector<std::string> args = {"table", folder, table, "--format", c.format};
    args.insert(args.end(), options.begin(), options.end());
    ProcessResult r = RunTras(args);
    EXPECT_EQ(r.exit_code, 0) << c.format << ": " << r.err;
    EXPECT_EQ(r.err, "") << c.format;
    EXPECT_EQ(r.out, c.out) << c.format;
  }
}

TEST(ValuesTest, NumbersAreTheDigitsTheTableStores) {
  dbf_testing::TempDir dir;
  DbfWriter()
      .Field(dbf_testing::NumField("A", 20))
      .Field(dbf_testing::NumField("B", 10, 2))
      .Field(dbf_testing::FloatField("C", 12, 3))
      .Field(dbf_testing::NumField("D", 12, 10))
      // Beyond a double's 53 bits, a negative zero with padding, exponents,
      // magnitudes that a short text of a double would write with one.
      .Record({Cell::Raw("123456789012345678"), Cell::Raw("     -0.00"), Cell::Raw("1.5e3"), Cell::Raw("0.00000001")})
      .Record({Cell::Raw("9007199254740993"), Cell::Raw("   012.50"), Cell::Raw("-.5"), Cell::Raw("-1.5e25")})
      .Record({Cell::Raw("  -0000000000000001"), Cell::Raw("0.10"), Cell::Raw("2.5E-2"), Cell::Raw("0.0000001")})
      .Record({nullptr, nullptr, nullptr, nullptr})  // blank numbers stay Null
      .WriteTo(dir.path(), "T");
  ExpectTable(dir.path(), "T", {},
              {{"csv",
                "A,B,C,D\r\n123456789012345678,0,1500,0.00000001\r\n"
                "9007199254740993,12.5,-0.5,-15000000000000000000000000\r\n-1,0.1,0.025,0.0000001\r\n,,,\r\n"},
               {"jsonl",
                "{\"A\":123456789012345678,\"B\":0,\"C\":1500,\"D\":0.00000001}\n"
                "{\"A\":9007199254740993,\"B\":12.5,\"C\":-0.5,\"D\":-15000000000000000000000000}\n"
                "{\"A\":-1,\"B\":0.1,\"C\":0.025,\"D\":0.0000001}\n"
                "{\"A\":null,\"B\":null,\"C\":null,\"D\":null}\n"}});
}

TEST(ValuesTest, BlankTextIsTheEmptyTextAndOnlyTheOtherBlanksAreNull) {
  dbf_testing::TempDir dir;
  DbfWriter()
      .Field(dbf_testing::CharField("NAZWA", 10))
      .Field(dbf_testing::NumField("N", 5))
      .Field(dbf_testing::DateField("D"))
      .Field(dbf_testing::LogicalField("L"))
      .Record({"Jan", 1, Cell::Date(2024, 2, 29), true})
      .Record({nullptr, nullptr, nullptr, Cell::Raw("?")})
      .WriteTo(dir.path(), "T");
  ExpectTable(dir.path(), "T", {},
              {{"csv", "NAZWA,N,D,L\r\nJan,1,2024-02-29,true\r\n\"\",,,\r\n"},
               {"jsonl",
                "{\"NAZWA\":\"Jan\",\"N\":1,\"D\":\"2024-02-29\",\"L\":true}\n"
                "{\"NAZWA\":\"\",\"N\":null,\"D\":null,\"L\":null}\n"}});
  ExpectTable(dir.path(), "T", {"--where", "NAZWA = ''"}, {{"csv", "NAZWA,N,D,L\r\n\"\",,,\r\n"}});
  ExpectTable(dir.path(), "T", {"--where", "NAZWA IS NULL"}, {{"csv", "NAZWA,N,D,L\r\n"}});
}

TEST(ValuesTest, ADateBeforeTheYear100IsAnErrorAndNoHalfRowIsWritten) {
  dbf_testing::TempDir dir;
  DbfWriter()
      .Field(dbf_testing::NumField("LP", 3))
      .Field(dbf_testing::DateField("DATA"))
      .Field(dbf_testing::CharField("OPIS", 5))
      .Record({1, Cell::Date(2024, 1, 5), "a"})
      .Record({2, Cell::Raw("00500101"), "b"})  // a real day of the year 50
      .Record({3, Cell::Date(2024, 1, 6), "c"})
      .WriteTo(dir.path(), "T");
  const Expected cases[] = {{"csv", "LP,DATA,OPIS\r\n1,2024-01-05,a\r\n"},
                            {"jsonl", "{\"LP\":1,\"DATA\":\"2024-01-05\",\"OPIS\":\"a\"}\n"}};
  for (const Expected& c : cases) {
    ProcessResult r = RunTras({"table", dir.path(), "T", "--format", c.format});
    EXPECT_EQ(r.exit_code, 1) << c.format;
    EXPECT_EQ(r.out, c.out) << c.format;  // the row before, whole, and nothing of the bad one
    EXPECT_EQ(r.err.rfind("tras: reading table T of " + dir.path() + " failed: ", 0), 0u) << r.err;
    EXPECT_NE(r.err.find("field DATA of record 2 holds \"00500101\""), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("before the year 100"), std::string::npos) << r.err;
  }
}

TEST(ValuesTest, RepeatedFieldNamesGetDistinctKeys) {
  dbf_testing::TempDir dir;
  DbfWriter()
      .Field(dbf_testing::CharField("A", 2))
      .Field(dbf_testing::CharField("A", 2))
      .Field(dbf_testing::CharField("A_2", 2))  // taken: the second A becomes A_3
      .Field(dbf_testing::CharField("A", 2))
      .Record({"1", "2", "3", "4"})
      .WriteTo(dir.path(), "T");
  ExpectTable(dir.path(), "T", {},
              {{"csv", "A,A_3,A_2,A_4\r\n1,2,3,4\r\n"},
               {"jsonl", "{\"A\":\"1\",\"A_3\":\"2\",\"A_2\":\"3\",\"A_4\":\"4\"}\n"}});
}

constexpr std::size_t kMemo = 1 << 20;

// The tables of the memory test, each heavy in another way.
void WriteHeavyTables(const std::string& folder) {
  {
    // 300 rows whose memos all point at one block of 1 MiB.
    DbfWriter w;
    w.Field(dbf_testing::NumField("N", 6)).Field(dbf_testing::MemoField("M"));
    w.Record({0, Cell(std::string(kMemo, 'x'))});
    std::string pointer = w.Bytes().substr(w.FieldOffset(0, 1), 10);
    for (int i = 1; i < 300; ++i) w.Record({i, Cell::Raw(pointer)});
    w.WriteTo(folder, "MEMO");
  }
  {
    // The widest table there is: 2,046 fields of one character.
    DbfWriter w;
    dbf_testing::Row row;
    for (int i = 0; i < 2046; ++i) {
      w.Field(dbf_testing::CharField("F" + std::to_string(i), 1));
      row.push_back("a");
    }
    for (int i = 0; i < 20; ++i) w.Record(row);
    w.WriteTo(folder, "WIDE");
  }
  {
    // 120 text fields of 254 characters, each full, in 1,500 rows (46 MB):
    // batches of 2,048 such rows would take some 190 MB.
    dbf_testing::TableSpec layout;
    dbf_testing::Row row;
    std::string full;
    while (full.size() < 2 * 254) full += "ż";
    for (int i = 0; i < 120; ++i) {
      layout.fields.push_back(dbf_testing::CharField("F" + std::to_string(i), 254));
      row.push_back(Cell(full));
    }
    dbf_testing::DbfStreamWriter w(layout, folder, "FULL");
    for (int i = 0; i < 1500; ++i) w.Add(row);
    w.Finish();
  }
}

// Peak memory of a dump, measured from the child process: under 64 MiB
// plus a few times the largest value, however wide the table or large its
// memos (the batches of rows are bounded by bytes as well as by rows).
TEST(ValuesTest, MemoryIsBoundedByBytesWhateverTheRowsWeigh) {
  dbf_testing::TempDir dir;
  // Written by a child of its own: a child forked later starts with what
  // this process holds, and its peak counts that too.
  pid_t writer = fork();
  ASSERT_GE(writer, 0);
  if (writer == 0) {
    WriteHeavyTables(dir.path());
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(writer, &status, 0), writer);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

  ProcessOptions options;
  options.discard_stdout = true;
  // Under the address sanitizer freed blocks wait in its quarantine (256 MB)
  // before they are used again, which is no memory of the program's own.
  const char* asan = std::getenv("ASAN_OPTIONS");
  std::string asan_options = std::string("ASAN_OPTIONS=") + (asan ? asan : "") + ":quarantine_size_mb=0";
  options.env.push_back(asan_options);
  long bound_kb = 64 * 1024 + 8 * static_cast<long>(kMemo / 1024);
#if defined(__SANITIZE_ADDRESS__)
  // The sanitizer's own shadow memory and red zones come on top.
  bound_kb += RunTras({"--version"}, options).max_rss_kb;
#endif
  for (const char* table : {"MEMO", "WIDE", "FULL"}) {
    for (const char* format : {"csv", "jsonl"}) {
      ProcessResult r = RunTras({"table", dir.path(), table, "--format", format, "--codepage", "852"}, options);
      ASSERT_EQ(r.exit_code, 0) << r.err;
      EXPECT_LT(r.max_rss_kb, bound_kb) << table << " as " << format;
    }
  }
}

// A memo of V bytes: a dump peaks at no more than 64 MB plus twice V,
// measured from the child process, in each format.
TEST(ValuesTest, MemoryOfADumpIsBoundedByItsLargestValue) {
  constexpr std::size_t kLarge = 64u << 20;
  dbf_testing::TempDir dir;
  ASSERT_TRUE(InChildProcess([&] {
    dbf_testing::TableSpec layout;
    layout.fields = {dbf_testing::NumField("NR", 6), dbf_testing::MemoField("UWAGI")};
    dbf_testing::DbfStreamWriter w(layout, dir.path(), "LARGE");
    std::string memo;
    while (memo.size() < kLarge) memo += "Uwagi do faktury numer " + std::to_string(memo.size()) + ". ";
    memo.resize(kLarge);
    w.Add({1, Cell(memo)});
    w.Add({2, Cell("krótka")});
    w.Finish();
  }));
  ProcessOptions options;
  options.discard_stdout = true;
  options.env.push_back(NoQuarantine());
  const long own_kb = 64 * 1024 + 2 * static_cast<long>(kLarge / 1024);
  const long bound_kb = own_kb + SanitizerAllowanceKb(own_kb);
  for (const char* format : {"csv", "jsonl"}) {
    ProcessResult r = RunTras({"table", dir.path(), "LARGE", "--format", format, "--codepage", "852"}, options);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_LT(r.max_rss_kb, bound_kb) << format;
  }
}

}  // namespace
}  // namespace tras_testing
