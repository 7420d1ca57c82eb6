// The listings of tras (entities, periods) and its lines on standard error
// against installations whose data tries to forge them: names with TAB, LF
// and terminal escapes, entity folders that are missing or unreadable, blank
// period days. Also VisibleText, the one rule of how such text is written.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/base/visible_text.h"
#include "tests/cli/tras_process.h"
#include "tests/support/dbf_writer.h"
#include "tests/support/temp_dir.h"

namespace tras_testing {
namespace {

using dbf_testing::Cell;
using dbf_testing::DbfWriter;
using tras_host::VisibleText;

// Written raw into a tab-separated listing, this one name would give two well-formed rows:
// firm0001, Real name, pending, and then FAKE01, Invented company, pending, where the last field
// is the true state of firm0001.
constexpr const char* kForged = "Real name\tpending\nFAKE01\tInvented company";
// Two colour changes and a window-title sequence ended by BEL, so a terminal would act on the name
// instead of showing it.
constexpr const char* kColoured = "\x1b[31mRed\x1b[0m\x1b]0;title\x07";

TEST(VisibleTextTest, ControlsBecomeEscapesAndEverythingElseStays) {
  struct Case {
    const char* text;
    const char* visible;
  };
  // Some literals are split in two because a hex escape takes in every hex digit after it:
  // "\x9b31m" would read as the single, too large escape \x9b31. The row with \xc0\xaf holds an
  // overlong form, a surrogate and a value above U+10FFFF. They have the bit pattern of UTF-8 but
  // are not valid, so each byte is escaped by itself.
  const Case cases[] = {
      {"Zakład Józef Wąsik", "Zakład Józef Wąsik"},
      {"C:\\FENN\\DANE\\", "C:\\FENN\\DANE\\"},  // backslashes as stored
      {"a\tb\nc\rd", "a\\tb\\nc\\rd"},
      {"\x1b[2J\x07\x7f", "\\x1b[2J\\x07\\x7f"},
      {"\xc2\x9b" "31m", "\\u009b31m"},            // a C1 control (CSI) in UTF-8
      {"\x9b" "31m\xff", "\\x9b31m\\xff"},         // bytes that are no UTF-8
      {"\xc0\xaf \xed\xa0\x80 \xf4\x90\x80\x80", "\\xc0\\xaf \\xed\\xa0\\x80 \\xf4\\x90\\x80\\x80"},
      {"a\\tb", "a\\tb"},                          // an escape's look-alike is left alone
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(VisibleText(c.text), c.visible);
    // Text that passes through twice must not grow. This holds because backslashes are left alone,
    // at the price that a real TAB and a stored backslash followed by t look the same afterwards.
    EXPECT_EQ(VisibleText(VisibleText(c.text)), c.visible);
  }
  // The length is given because a string built from the bare literal would end at the NUL.
  EXPECT_EQ(VisibleText(std::string("a\0b", 3)), "a\\x00b");
}

// A source-1 installation: entity 1 named kForged, 2 named kColoured, 3
// whose folder is missing and 4 whose folder is a file.
class ForgedLumoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DbfWriter()
        .CodePage(852)
        .Field(dbf_testing::NumField("SYMBOL", 5))
        .Field(dbf_testing::CharField("NAZWA", 60))
        .Record({1, kForged})
        .Record({2, kColoured})
        .WriteTo(dir_.Sub(Name() + "/DBFS"), "PODMIOTY", dbf_testing::NameCase::kUpper);
    // The entities have to have folders, or they would be listed as missing instead of pending.
    // The folders are upper case on disk, while the listing gives firm0001.
    dir_.Sub("LUMO/DBFS/FIRM0001");
    dir_.Sub("LUMO/DBFS/FIRM0002");
  }
  // Writes the entity table again in place of the one from SetUp, so it has to be called before
  // tras is run. FIRM0002 keeps its folder but has no record any more, and the listing then leaves
  // it out.
  void MissingAndUnreadable() {
    DbfWriter()
        .CodePage(852)
        .Field(dbf_testing::NumField("SYMBOL", 5))
        .Field(dbf_testing::CharField("NAZWA", 60))
        .Record({1, "Jeden"})
        .Record({3, "Trzy"})
        .Record({4, "Cztery"})
        .WriteTo(dir_.Sub(Name() + "/DBFS"), "PODMIOTY", dbf_testing::NameCase::kUpper);
    // A plain file where the folder should be gives the state unreadable; entity 3, with nothing
    // at its path, gives missing.
    dbf_testing::WriteFile(install() + "/DBFS/FIRM0004", "not a folder");
  }
  static std::string Name() { return "LUMO"; }
  std::string install() const { return dir_.path() + "/LUMO"; }

  dbf_testing::TempDir dir_;
};

TEST_F(ForgedLumoTest, ANameCannotAddAFieldALineOrATerminalControl) {
  ProcessResult r = RunTras({"entities", "lumo", install(), "--pending"});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out,
            "firm0001\tReal name\\tpending\\nFAKE01\\tInvented company\tpending\n"
            "firm0002\t\\x1b[31mRed\\x1b[0m\\x1b]0;title\\x07\tpending\n");
  EXPECT_EQ(r.out.find('\x1b'), std::string::npos);
}

// JSON has its own escapes, so VisibleText must not be applied here. The TAB goes out as \t and a
// parser turns it back into a TAB; made visible first, it would go out as \\t and be read as a
// backslash and a t.
TEST_F(ForgedLumoTest, JsonLinesGiveTheNamesAsStored) {
  ProcessResult r = RunTras({"entities", "lumo", install(), "--format", "JSONL"});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.out,
            "{\"folder\":\"firm0001\",\"name\":\"Real name\\tpending\\nFAKE01\\tInvented company\",\"state\":\"pending\"}\n"
            "{\"folder\":\"firm0002\",\"name\":\"\\u001b[31mRed\\u001b[0m\\u001b]0;title\\u0007\",\"state\":\"pending\"}\n");
}

TEST_F(ForgedLumoTest, AMissingOrUnreadableFolderIsShownSoWarnedAndFailsTheListing) {
  MissingAndUnreadable();
  ProcessResult r = RunTras({"entities", "lumo", install()});
  // The exit code reports the problem, yet all three rows are still printed.
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.out, "firm0001\tJeden\tpending\nfirm0003\tTrzy\tmissing\nfirm0004\tCztery\tunreadable\n");
  EXPECT_NE(r.err.find("tras: the folder " + install() + "\\dbfs\\firm0003 of entity firm0003 is missing"),
            std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find("firm0004 is unreadable, so the entity is listed as unreadable rather than pending"),
            std::string::npos)
      << r.err;
  // The pending list shows them too: they are what a transfer would miss.
  r = RunTras({"entities", "lumo", install(), "--pending", "--format", "jsonl"});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_NE(r.out.find("{\"folder\":\"firm0003\",\"name\":\"Trzy\",\"state\":\"missing\"}\n"), std::string::npos)
      << r.out;
}

TEST_F(ForgedLumoTest, FormatsOtherThanTheListingsAreRefused) {
  ProcessResult r = RunTras({"entities", "lumo", install(), "--format", "csv"});
  // A refused option gives 2, apart from the 1 of a listing that ran but found missing or
  // unreadable folders.
  EXPECT_EQ(r.exit_code, 2);
  EXPECT_NE(r.err.find("use --format tsv"), std::string::npos) << r.err;
}

// A source-2 installation whose entity folder text holds a terminal escape
// and whose year table has blank days.
class ForgedBrixTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DbfWriter()
        .CodePage(1250)
        .Field(dbf_testing::CharField("PO_NAZWAK", 20))
        .Field(dbf_testing::CharField("PO_NAZWA", 40))
        .Record({"EVIL\x1b]0;x\x07", "Zła nazwa\tFAKE"})
        .Record({"DOBRY", "Dobry"})
        .WriteTo(dir_.Sub(Name() + "/DBFS"), "PODMIOTY", dbf_testing::NameCase::kUpper);
    // The one period has a blank first day and a filled last day, so both forms show in a single
    // row. Its year text holds a TAB and still fits the four characters of the field.
    DbfWriter()
        .CodePage(1250)
        .Field(dbf_testing::CharField("LT_ROK", 4))
        .Field(dbf_testing::DateField("LT_OD"))
        .Field(dbf_testing::DateField("LT_DO"))
        .Field(dbf_testing::NumField("LT_WARIANT", 3))
        .Field(dbf_testing::NumField("LT_BOZATW", 1))
        .Record({"2\t1", Cell(), Cell::Date(2024, 12, 31), 1, 0})
        .WriteTo(dir_.Sub("BRIX/DBFS/DOBRY"), "LATA", dbf_testing::NameCase::kUpper);
  }
  static std::string Name() { return "BRIX"; }
  std::string install() const { return dir_.path() + "/BRIX"; }

  dbf_testing::TempDir dir_;
};

TEST_F(ForgedBrixTest, AFolderTextInAWarningIsWrittenVisibly) {
  ProcessResult r = RunTras({"entities", "brix", install()});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.out, "EVIL\\x1b]0;x\\x07\tZła nazwa\\tFAKE\tmissing\nDOBRY\tDobry\tpending\n");
  // Searches the whole of standard error, since finding the escaped message below would not rule
  // out a raw escape elsewhere in it.
  EXPECT_EQ(r.err.find('\x1b'), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("of entity EVIL\\x1b]0;x\\x07 is missing"), std::string::npos) << r.err;
}

TEST_F(ForgedBrixTest, ABlankDayIsAnEmptyFieldAndJsonNull) {
  ProcessResult r = RunTras({"periods", "brix", install(), "DOBRY"});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  // Name, month and first day are empty, so the row starts with a TAB and has three between the
  // year and the last day. All eight columns stay in place, but an empty text and a blank day look
  // alike; the JSON form below tells them apart as "" and null.
  EXPECT_EQ(r.out,
            "name\tyear\tmonth\tfirst_day\tlast_day\tvariant\tlocked\tapproved\n"
            "\t2\\t1\t\t\t2024-12-31\t1\tfalse\tfalse\n");
  r = RunTras({"periods", "brix", install(), "DOBRY", "--format", "jsonl"});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.out,
            "{\"name\":\"\",\"year\":\"2\\t1\",\"month\":\"\",\"first_day\":null,\"last_day\":\"2024-12-31\","
            "\"variant\":1,\"locked\":false,\"approved\":false}\n");
}

}  // namespace
}  // namespace tras_testing
