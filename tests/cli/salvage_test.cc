// tras --bad-values null and --missing-memo null, run as a process on
// damaged copies of a good table: every readable value is written, every
// value that is not is written as null and named on standard error, and the
// run ends with the count and exit status 1.
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/cli/tras_process.h"
#include "tests/support/corruption.h"
#include "tests/support/dbf_writer.h"
#include "tests/support/temp_dir.h"

namespace tras_testing {
namespace {

using dbf_testing::Cell;
using dbf_testing::DbfWriter;

class SalvageTest : public ::testing::Test {
 protected:
  // A table of three records whose second and third are damaged: "*****" in
  // a number, a date that names no day and one that carries a terminal's
  // escape sequence, a flag that is none.
  void SetUp() override {
    table_.Field(dbf_testing::NumField("LP", 3))
        .Field(dbf_testing::NumField("KWOTA", 5))
        .Field(dbf_testing::DateField("DATA"))
        .Field(dbf_testing::LogicalField("ZAPL"))
        .Field(dbf_testing::MemoField("UWAGI"))
        .Record({1, 10, Cell::Date(2024, 1, 2), true, "pierwsza"})
        .Record({2, Cell::Raw("*****"), Cell::Raw("20240230"), false, nullptr})
        .Record({3, 30, Cell::Raw("\x1b[2J\n010"), Cell::Raw("X"), "trzecia"});
    files_ = table_.WriteTo(dir_.path(), "dok");
  }

  ProcessResult Run(std::vector<std::string> options) {
    std::vector<std::string> args = {"table", dir_.path(), "dok"};
    args.insert(args.end(), options.begin(), options.end());
    return RunTras(args);
  }
  std::string Line(int record, const std::string& field, const std::string& stored, const std::string& what) {
    return "tras: table \"" + files_.dbf + "\", record " + std::to_string(record) + ", field " + field + " holds " +
           stored + ", " + what + "; delivered as null\n";
  }

  dbf_testing::TempDir dir_;
  DbfWriter table_;
  dbf_testing::Files files_;
};

TEST_F(SalvageTest, BadValuesAreWrittenAsNullAndEachIsNamed) {
  ProcessResult r = Run({"--bad-values", "null"});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.out,
            "LP,KWOTA,DATA,ZAPL,UWAGI\r\n"
            "1,10,2024-01-02,true,pierwsza\r\n"
            "2,,,false,\r\n"
            "3,30,,,trzecia\r\n");
  // The stored bytes are quoted so that none of them can start a line or
  // command the terminal.
  EXPECT_EQ(r.err, Line(2, "KWOTA", "\"*****\"", "which is not a number") +
                       Line(2, "DATA", "\"20240230\"", "which is not a date") +
                       Line(3, "DATA", "\"\\x1B[2J\\x0A010\"", "which is not a date") +
                       Line(3, "ZAPL", "\"X\"", "which is not a logical value") +
                       "tras: 4 values could not be read and were delivered as null; the lines above name each\n");
}

TEST_F(SalvageTest, AFilterOverABadValueNamesItOnce) {
  ProcessResult r = Run({"--bad-values=null", "--where", "KWOTA IS NULL", "--format", "jsonl"});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.out, "{\"LP\":2,\"KWOTA\":null,\"DATA\":null,\"ZAPL\":false,\"UWAGI\":null}\n");
  EXPECT_EQ(r.err, Line(2, "KWOTA", "\"*****\"", "which is not a number") +
                       Line(2, "DATA", "\"20240230\"", "which is not a date") +
                       "tras: 2 values could not be read and were delivered as null; the lines above name each\n");
}

TEST_F(SalvageTest, StopIsTheDefaultAndStopsAtTheFirstBadValue) {
  for (const std::vector<std::string>& options : {std::vector<std::string>{}, {"--bad-values", "stop"}}) {
    ProcessResult r = Run(options);
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.out, "LP,KWOTA,DATA,ZAPL,UWAGI\r\n1,10,2024-01-02,true,pierwsza\r\n");
    EXPECT_NE(r.err.find("field KWOTA of record 2"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("delivered as null"), std::string::npos) << r.err;
  }
}

TEST_F(SalvageTest, AMissingMemoFileIsReadWithItsMemosNull) {
  ASSERT_EQ(std::remove(files_.memo.c_str()), 0);
  ProcessResult refused = Run({"--bad-values", "null"});
  EXPECT_EQ(refused.exit_code, 1);
  EXPECT_EQ(refused.out, "");
  EXPECT_NE(refused.err.find("memo file is missing"), std::string::npos) << refused.err;

  ProcessResult r = Run({"--missing-memo", "null", "--bad-values", "null", "--where", "LP <> 2"});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.out, "LP,KWOTA,DATA,ZAPL,UWAGI\r\n1,10,2024-01-02,true,\r\n3,30,,,\r\n");
  const std::string pointer = "\"" + table_.Bytes().substr(table_.FieldOffset(0, 4), 10) + "\"";
  const std::string third = "\"" + table_.Bytes().substr(table_.FieldOffset(2, 4), 10) + "\"";
  EXPECT_EQ(r.err, Line(1, "UWAGI", pointer, "which points into the missing memo file") +
                       Line(3, "DATA", "\"\\x1B[2J\\x0A010\"", "which is not a date") +
                       Line(3, "ZAPL", "\"X\"", "which is not a logical value") +
                       Line(3, "UWAGI", third, "which points into the missing memo file") +
                       "tras: 4 values could not be read and were delivered as null; the lines above name each\n");
}

TEST_F(SalvageTest, DamageThatEndsTheTableStaysAnErrorAfterTheCount) {
  std::string bytes = table_.Bytes();
  bytes.resize(table_.RecordOffset(2) + 3);  // the third record cut off
  dbf_testing::WriteFile(files_.dbf, bytes);
  ProcessResult r = Run({"--bad-values", "null"});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.out, "LP,KWOTA,DATA,ZAPL,UWAGI\r\n1,10,2024-01-02,true,pierwsza\r\n2,,,false,\r\n");
  const std::string count = "tras: 2 values could not be read and were delivered as null; the lines above name each\n";
  const std::size_t at = r.err.find(count);
  ASSERT_NE(at, std::string::npos) << r.err;
  EXPECT_EQ(r.err.substr(0, at), Line(2, "KWOTA", "\"*****\"", "which is not a number") +
                                     Line(2, "DATA", "\"20240230\"", "which is not a date"));
  EXPECT_NE(r.err.find("cut short", at), std::string::npos) << r.err;
}

// Every message that quotes what a table stores shows the bytes themselves,
// in one way, whether the dump stops at the value or salvages it: 0xFF is
// \xFF, not the character the code page makes of it.
TEST(StoredBytesTest, StopAndSalvageQuoteTheStoredBytesAlike) {
  dbf_testing::TempDir dir;
  DbfWriter w;
  w.CodePageMark(0x64).Field(dbf_testing::DateField("DATA")).Record({Cell::Raw("2\t\n\x1b[2J\xff")});
  dbf_testing::Files files = w.WriteTo(dir.path(), "KSIEGA", dbf_testing::NameCase::kUpper);
  const std::string quoted = "\"2\\x09\\x0A\\x1B[2J\\xFF\"";
  ProcessResult stop = RunTras({"table", dir.path(), "KSIEGA"});
  EXPECT_EQ(stop.exit_code, 1);
  EXPECT_NE(stop.err.find("field DATA of record 1 holds " + quoted + ", which is not a date"), std::string::npos)
      << stop.err;
  ProcessResult salvage = RunTras({"table", dir.path(), "KSIEGA", "--bad-values", "null"});
  EXPECT_EQ(salvage.exit_code, 1);
  EXPECT_NE(salvage.err.find("field DATA holds " + quoted + ", which is not a date"), std::string::npos)
      << salvage.err;
}

// The engine's messages of a table name it as every other message does.
TEST(StoredBytesTest, ACutShortTableAndAMissingMemoAreNamedAsFound) {
  dbf_testing::TempDir dir;
  DbfWriter w;
  w.Field(dbf_testing::NumField("LP", 3)).Record({1});
  dbf_testing::Files files = w.WriteTo(dir.path(), "M", dbf_testing::NameCase::kUpper);
  dbf_testing::SetLe32InFile(files.dbf, 4, 3);  // counts 3 records, holds 1
  ProcessResult r = RunTras({"table", dir.path(), "M"});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_NE(r.err.find(": table \"" + files.dbf + "\" is cut short: its header counts 3 records"), std::string::npos)
      << r.err;

  DbfWriter memo;
  memo.Field(dbf_testing::MemoField("UWAGI")).Record({"uwaga"});
  files = memo.WriteTo(dir.path(), "KSIEGA", dbf_testing::NameCase::kUpper);
  ASSERT_EQ(std::remove(files.memo.c_str()), 0);
  r = RunTras({"table", dir.path(), "KSIEGA"});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_NE(r.err.find("its memo file is missing: there is no \"" + dir.path() + "/KSIEGA.FPT\""), std::string::npos)
      << r.err;
}

TEST_F(SalvageTest, AnUnknownChoiceIsAUsageError) {
  for (const char* option : {"--bad-values", "--missing-memo"}) {
    ProcessResult r = Run({option, "skip"});
    EXPECT_EQ(r.exit_code, 2);
    EXPECT_EQ(r.err, std::string("tras: unknown value 'skip' for ") + option + ": use " + option + " stop or " +
                         option + " null\n");
  }
}

// A memo longer than --max-memo allows (1 MB here) stops its table with the
// length it claims and how to read it, is salvaged as any bad value, and
// reads once the limit is raised; a limit that is no size is refused.
TEST(MaxMemoTest, AMemoAboveTheLimitIsABadValueUntilTheLimitIsRaised) {
  dbf_testing::TempDir dir;
  const std::string memo(1536 * 1024, 'x');
  dbf_testing::Files files = DbfWriter()
                                 .CodePageMark(0x64)
                                 .Field(dbf_testing::NumField("LP", 3))
                                 .Field(dbf_testing::MemoField("UWAGI"))
                                 .Record({1, memo})
                                 .Record({2, "krótka"})
                                 .WriteTo(dir.path(), "DUZE");
  ProcessResult r = RunTras({"table", dir.path(), "DUZE", "--max-memo", "1"});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.out, "LP,UWAGI\r\n");
  EXPECT_NE(r.err.find("field UWAGI of record 1 points to block"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("whose length of 1572864 bytes is more than the 1 MB a memo may hold (error 4004)"),
            std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find("then give --max-memo MB to read it"), std::string::npos) << r.err;

  r = RunTras({"table", dir.path(), "DUZE", "--max-memo", "1", "--bad-values", "null"});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.out, "LP,UWAGI\r\n1,\r\n2,krótka\r\n");
  EXPECT_NE(r.err.find("tras: table \"" + files.dbf +
                       "\", record 1, field UWAGI holds \"         8\", which points to a memo longer than --max-memo "
                       "allows; delivered as null\n"),
            std::string::npos)
      << r.err;

  r = RunTras({"table", dir.path(), "DUZE", "--max-memo", "2"});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.out, "LP,UWAGI\r\n1," + memo + "\r\n2,krótka\r\n");

  for (const char* bad : {"0", "4096", "-1", "1.5", "big"}) {
    r = RunTras({"table", dir.path(), "DUZE", "--max-memo", bad});
    EXPECT_EQ(r.exit_code, 2) << bad;
    EXPECT_EQ(r.err, std::string("tras: bad size '") + bad +
                         "' for --max-memo: give a whole number of megabytes from 1 to 4095\n");
  }
}

}  // namespace
}  // namespace tras_testing
