// `tras fields` and `tras info` as a new user meets them: on the sample
// installations, on copies whose tables lost their code-page marks (in each
// of the three Polish code pages), and on damaged copies.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "tests/cli/tras_process.h"
#include "tests/support/corruption.h"
#include "tests/support/dbf_writer.h"
#include "tests/support/temp_dir.h"

namespace tras_testing {
namespace {

namespace fs = std::filesystem;
using dbf_testing::DbfWriter;

// Runs the tras program and compares its exit code, output and error text with what the fields and
// info commands should give. Samples generates the sample installations on first use; tests that
// change files work on a CopyOf one, or on tables made with DbfWriter, in a TempDir of their own,
// so the shared samples stay as generated. Damage is made by reading a file's bytes, overwriting a
// few at known offsets and writing them back. Lines, LinesOf and Cells then split the listing at
// LF and TAB, so tests can address a fact by its place.
const std::string& Samples() {
  static dbf_testing::TempDir dir;
  // The initializer of a local static runs once. If it throws, the static stays uninitialized and
  // the next call runs the generator again, so every test that needs the samples reports the
  // failure.
  static const bool written = [] {
    std::string src = std::string(TRAS_SOURCE_DIR) + "/samples/";
    ProcessResult r =
        RunProcess(GEN_SAMPLES_BINARY, {dir.path(), src + "lumo.txt", src + "brix.txt", src + "fenn.txt"});
    if (r.exit_code != 0) throw std::runtime_error("gen_samples failed: " + r.err);
    return true;
  }();
  (void)written;
  return dir.path();
}

// A final LF adds no empty line, and a last line without one is still returned: "a\nb\n" and
// "a\nb" both give two lines. Empty lines in between are kept, so indexes match the output.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(pos, end - pos));
    pos = end + 1;
  }
  return lines;
}

// The lines of a listing that start with `kind` and a tab.
std::vector<std::string> LinesOf(const std::string& text, const std::string& kind) {
  std::vector<std::string> out;
  for (const std::string& l : Lines(text)) {
    // Searching backwards from position 0 can match only at the start. The tab belongs to the
    // match, so a longer word that begins with kind does not count.
    if (l.rfind(kind + "\t", 0) == 0) out.push_back(l);
  }
  return out;
}

// Gives one cell more than there are tabs and keeps empty ones: "a\t\tb" gives three cells, and an
// empty line gives one empty cell. Column numbers therefore hold even where a fact is blank.
std::vector<std::string> Cells(const std::string& line) {
  std::vector<std::string> cells;
  std::size_t pos = 0;
  for (;;) {
    std::size_t tab = line.find('\t', pos);
    cells.push_back(line.substr(pos, tab == std::string::npos ? std::string::npos : tab - pos));
    if (tab == std::string::npos) return cells;
    pos = tab + 1;
  }
}

// A copy of a sample installation to change.
std::string CopyOf(const std::string& install, const dbf_testing::TempDir& dir) {
  // The copy keeps the folder's own name, so with drive C mapped to dir, C:\FENN finds the copy of
  // FENN.
  std::string to = dir.path() + "/" + fs::path(install).filename().string();
  fs::copy(install, to, fs::copy_options::recursive);
  return to;
}

// Returns the paths of table files in every folder below root, leaving memo files out. The order
// is the file system's, so callers must not depend on it.
std::vector<std::string> TableFiles(const std::string& root) {
  std::vector<std::string> files;
  for (const auto& e : fs::recursive_directory_iterator(root)) {
    std::string ext = e.path().extension().string();
    if (ext == ".DBF" || ext == ".dbf") files.push_back(e.path().string());
  }
  return files;
}

TEST(FieldsTest, HeaderFactsThenOneLinePerField) {
  ProcessResult r = RunTras({"fields", Samples() + "/BRIX/DBFS/HURT01", "DOK23"});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.err, "");
  // The whole text is compared, so an added line, a changed order or a different separator fails
  // here.
  EXPECT_EQ(r.out,
            "table\tDOK23\n"
            "version\t0x03\tFoxBASE+/FoxPro/dBase III table without memo\n"
            "code_page\t1250 (Windows Central European)\tmark 0xC8\n"
            "records\t2\n"
            "deleted\t0\n"
            "last_update\t2005-06-30\n"
            "memo\tnone\n"
            "field\ttype\tlength\tdecimals\tdelivered_as\n"
            "DO_NUMER\tC\t16\t0\ttext\n"
            "DO_DATA\tD\t8\t0\tdate\n"
            "DO_TYP\tN\t2\t0\tnumber\n"
            "DO_KWOTA\tN\t12\t2\tnumber\n"
            "DO_OPIS\tC\t40\t0\ttext\n");
  r = RunTras({"fields", Samples() + "/FENN/DANE/FIRMA1", "OWNER", "--format", "jsonl"});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  std::vector<std::string> lines = Lines(r.out);
  // One line for the table, then one for each of its three fields.
  ASSERT_EQ(lines.size(), 4u) << r.out;
  // JSON Lines give version and mark as plain decimal numbers, where the tab-separated form shows
  // hex: 245 is 0xF5 and 105 is 0x69.
  EXPECT_EQ(lines[0],
            "{\"table\":\"OWNER\",\"version\":245,\"version_text\":\"FoxPro 2.x table with memo\",\"mark\":105,"
            "\"mark_code_page\":620,\"code_page\":620,\"code_page_source\":\"mark\",\"confidence\":1,\"records\":1,"
            "\"stored_records\":1,\"records_beyond_count\":0,\"deleted\":0,\"last_update\":\"2005-06-30\",\"memo\":\"fpt\","
            "\"memo_block_size\":64,\"memo_present\":true,\"memo_damage\":null}");
  EXPECT_EQ(lines[3], "{\"field\":\"FI_LOGO\",\"type\":\"G\",\"length\":10,\"decimals\":0,\"delivered_as\":\"binary memo\"}");
}

TEST(FieldsTest, WhatADamagedOrUnmarkedHeaderSays) {
  dbf_testing::TempDir dir;
  DbfWriter w;
  w.CodePage(620).CodePageMark(0x7B).Field(dbf_testing::CharField("NAZWA", 30)).Field(dbf_testing::MemoField("UWAGI"));
  w.Record({"Zakład Usługowy Łęcki", "Płatne w ciągu 14 dni"}).Record({"Spółka Żółw", nullptr});
  w.Deleted({"Usunięty", nullptr});
  dbf_testing::Files files = w.WriteTo(dir.path(), "T");
  fs::remove(files.memo);
  dbf_testing::SetLe32InFile(files.dbf, 4, 7);  // counts 7 records, holds 3

  ProcessResult r = RunTras({"fields", dir.path(), "T"});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  std::vector<std::string> lines = Lines(r.out);
  ASSERT_GE(lines.size(), 7u) << r.out;
  // Without its memo file the guess read the records alone.
  EXPECT_EQ(lines[2], "code_page\t620 (Mazovia, Polish MS-DOS)\t0x7B (unknown); guessed from the text of its records "
                      "(confidence 99%)");
  EXPECT_EQ(lines[3], "records\t7\tcut short: the file holds 3");
  EXPECT_EQ(lines[4], "deleted\t1");
  EXPECT_EQ(lines[6], "memo\tfpt\tmissing");

  // With a page set, a table without a mark says so.
  r = RunTras({"fields", dir.path(), "T", "--codepage", "852"});
  EXPECT_EQ(Lines(r.out)[2], "code_page\t852 (MS-DOS Latin 2)\t0x7B (unknown); set by --codepage");
  r = RunTras({"fields", dir.path(), "T", "--force-codepage", "1250"});
  EXPECT_EQ(Lines(r.out)[2], "code_page\t1250 (Windows Central European)\t0x7B (unknown); set for every table by --force-codepage");
}

// Tables whose text tells the guess little or much: what `tras fields`
// says it read (all of it, or blocks spread over a large table), which
// pages read it alike, a text in two pages, one in a script no page holds;
// a dump of such a table says it once on standard error.
TEST(FieldsTest, WhatTheGuessReadAndFoundIsSaid) {
  dbf_testing::TempDir dir;
  auto table = [&](const std::string& name, const std::vector<std::pair<std::string, int>>& rows) {
    dbf_testing::TableSpec layout;
    layout.fields = {dbf_testing::CharField("NAZWA", 40)};
    dbf_testing::DbfStreamWriter w(layout, dir.path(), name, dbf_testing::NameCase::kUpper);
    for (const auto& [text, count] : rows) {
      for (int i = 0; i < count; ++i) w.Add({dbf_testing::Cell::Raw(text)});
    }
    w.Finish();
  };
  const std::string names_852 = dbf_testing::EncodeText("Zakład Usługowy Łęcki, Łódź", 852);
  const std::string names_1250 = dbf_testing::EncodeText("Zakład Usługowy Łęcki, Łódź", 1250);
  table("LARGE", {{"Firma ABC 123, ul. Polna 5", 20000}, {names_852, 300}});
  table("ASCII", {{"Firma ABC 123, ul. Polna 5", 20000}});
  table("GERMAN", {{dbf_testing::EncodeText("Müller, Köln, Straße", 852), 10}});
  table("MIXED", {{names_852, 5}, {dbf_testing::EncodeText("Spółka Żółw, Gdańsk", 852), 5},
                  {names_1250, 5}, {dbf_testing::EncodeText("Spółka Żółw, Gdańsk", 1250), 5}});
  // Greek of the DOS page 737, which the reader has no table for.
  table("GREEK", {{"\x80\x9F\xE3\xA4\x98 \x87\x9C\xA9\xA9\x98\xA2\xA6\xA4\xE5\xA1\x9E, \x9C\xAB\x98\xA0\xA8\x9C\xE5\x98 "
                   "\x8F\x98\xA7\x98\x9B\xE6\xA7\xA6\xAC\xA2\xA6\xAA",
                   10},
                  {"\xA6\x9B\xE6\xAA \x84\xA8\xA3\xA6\xE7, \x8F\x9C\xA0\xA8\x98\xA0\xE1\xAA, \xA7\xA2\x9E\xA8\xE0\xA3\xE3 "
                   "\x9C\xA4\xA6\xA0\xA1\xE5\xA6\xAC",
                   10}});
  const struct {
    const char* table;
    std::string how;
  } cases[] = {
      {"LARGE", "852 (MS-DOS Latin 2)\tno mark; guessed from its text in 40 blocks spread over the table (confidence "},
      {"ASCII", "852 (MS-DOS Latin 2)\tno mark; its text in 40 blocks spread over the table has no letters outside "
                "ASCII, so 852"},
      {"GERMAN", "852 (MS-DOS Latin 2)\tno mark; guessed from all of its text (confidence "},
      {"MIXED", "852 (MS-DOS Latin 2)\tno mark; all of its text is mixed: 852 in 50% of it, 1250 in 50%, so 852 "
                "(confidence "},
      {"GREEK", "852 (MS-DOS Latin 2)\tno mark; all of its text reads as none of the languages the engine knows, so "
                "852"},
  };
  for (const auto& c : cases) {
    ProcessResult r = RunTras({"fields", dir.path(), c.table});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    ASSERT_GE(Lines(r.out).size(), 3u) << r.out;
    EXPECT_EQ(Lines(r.out)[2].rfind("code_page\t" + c.how, 0), 0u) << c.table << ": " << Lines(r.out)[2];
  }
  EXPECT_NE(Lines(RunTras({"fields", dir.path(), "GERMAN"}).out)[2].find("%); 620, 437 and 850 read it alike"),
            std::string::npos);
  ProcessResult dump = RunTras({"table", dir.path(), "MIXED"});
  EXPECT_EQ(dump.exit_code, 0) << dump.err;
  EXPECT_EQ(dump.err, "tras: warning: table MIXED of " + dir.path() +
                          " has no code-page mark, and its text is mixed: 852 in 50% of it, 1250 in 50%; it reads as "
                          "852, so the rest of it reads wrong; give --codepage N for another\n");
  dump = RunTras({"table", dir.path(), "GREEK"});
  EXPECT_EQ(dump.err, "tras: warning: table GREEK of " + dir.path() +
                          " has no code-page mark, and its text reads as none of the languages the engine knows in "
                          "any of its code pages; it reads as 852; give --codepage N for another\n");
}

// Whole records after the header's count: the engine reads to the count,
// and every fact and dump says that more records stay unread.
TEST(FieldsTest, RecordsBeyondTheHeadersCountAreToldOf) {
  dbf_testing::TempDir dir;
  DbfWriter w;
  w.Field(dbf_testing::NumField("N", 2));
  for (int n = 1; n <= 5; ++n) w.Record({n});
  dbf_testing::Files files = w.WriteTo(dir.path(), "M", dbf_testing::NameCase::kUpper);
  dbf_testing::SetLe32InFile(files.dbf, 4, 2);  // counts 2 records, holds 5

  ProcessResult r = RunTras({"fields", dir.path(), "M"});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  std::vector<std::string> lines = Lines(r.out);
  ASSERT_GE(lines.size(), 4u) << r.out;
  EXPECT_EQ(lines[3], "records\t2\tthe file holds 3 more records after the header's count, which are not read");
  r = RunTras({"fields", dir.path(), "M", "--format", "jsonl"});
  EXPECT_NE(r.out.find("\"records\":2,\"stored_records\":2,\"records_beyond_count\":3,"), std::string::npos) << r.out;

  r = RunTras({"table", dir.path(), "M"});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.out, "N\r\n1\r\n2\r\n");
  EXPECT_EQ(r.err, "tras: warning: table M of " + dir.path() +
                       ": the file holds 3 more records after the header's count, which are not read (its header "
                       "counts 2)\n");

  // tras info counts the table as damaged, with its facts.
  std::string copy = CopyOf(Samples() + "/LUMO", dir);
  const std::string months = copy + "/DBFS/FIRM0003/MIESIACE.DBF";
  dbf_testing::SetLe32InFile(months, 4, 1);  // holds 2
  r = RunTras({"info", copy});
  EXPECT_EQ(r.exit_code, 1) << r.err;
  EXPECT_NE(r.out.find("table\tfirm0003\tMIESIACE\t1\t0\t852\tmark\tnone\tdamaged at record 2: table \""),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("MIESIACE.DBF\": the file holds 1 more record after the header's count, which is not read\t0\n"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("\t1 damaged\t"), std::string::npos) << r.out;
  r = RunTras({"info", copy, "--format", "jsonl"});
  EXPECT_NE(r.out.find("\"damaged_record\":2,\"damaged_field\":null,\"salvaged\":0,\"records_beyond_count\":1,"),
            std::string::npos)
      << r.out;
}

// A memo file whose header is damaged is one fact among the table's own,
// which come from the table's header.
TEST(FieldsTest, ADamagedMemoHeaderIsOneFactAmongTheTables) {
  dbf_testing::TempDir dir;
  std::string copy = CopyOf(Samples() + "/LUMO", dir);
  const std::string memo = copy + "/DBFS/FIRM0001/KSIEGA.FPT";
  dbf_testing::OverwriteInFile(memo, 6, std::string(2, '\0'));  // a block size of 0
  const std::string reason = "memo file \"" + memo + "\" declares a block size of 0";

  ProcessResult r = RunTras({"fields", copy + "/DBFS/FIRM0001", "KSIEGA"});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  std::vector<std::string> lines = Lines(r.out);
  ASSERT_GE(lines.size(), 7u) << r.out;
  EXPECT_EQ(lines[3], "records\t5");
  EXPECT_EQ(lines[6], "memo\tfpt\tdamaged: " + reason);
  r = RunTras({"fields", copy + "/DBFS/FIRM0001", "KSIEGA", "--format", "jsonl"});
  EXPECT_NE(r.out.find("\"memo\":\"fpt\",\"memo_block_size\":null,\"memo_present\":true,\"memo_damage\":\"memo file "),
            std::string::npos)
      << r.out;

  r = RunTras({"info", copy});
  EXPECT_EQ(r.exit_code, 1) << r.err;
  EXPECT_NE(r.out.find("table\tfirm0001\tKSIEGA\t4\t1\t852\tguessed 99%\tfpt damaged\tdamaged: table \"" + copy +
                       "/DBFS/FIRM0001/KSIEGA.DBF\": " + reason + "\t0\n"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("\t1 damaged\t"), std::string::npos) << r.out;

  // Its rows stop where a memo is read, as before.
  r = RunTras({"table", copy + "/DBFS/FIRM0001", "KSIEGA"});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_NE(r.err.find(reason), std::string::npos) << r.err;
}

TEST(FieldsTest, WrongUse) {
  struct Case {
    std::vector<std::string> args;
    int exit_code;
    std::string message;
  };
  // Exit code 2 stands for a command line that is wrong in itself, such as an unknown format or an
  // impossible table name. Exit code 1 stands for a valid request that the files on disk cannot
  // meet.
  const Case cases[] = {
      {{"fields", Samples() + "/LUMO/DBFS", "NOPE"}, 1, "cannot read the header of table NOPE"},
      {{"fields", Samples() + "/LUMO/DBFS", "PODMIOTY", "--format", "csv"}, 2, "unknown listing format 'csv': use --format tsv"},
      {{"info", Samples() + "/LUMO", "--format", "csv"}, 2, "unknown listing format 'csv': use --format tsv"},
      {{"fields", Samples() + "/LUMO/DBFS", "../x"}, 2, "cannot be a table name"},
      {{"info", Samples()}, 1, "cannot tell which source"},
      {{"info", Samples() + "/NOPE"}, 1, "/NOPE is: there is no folder " + Samples() + "/NOPE; name the installation"},
      {{"info", "nosuch", Samples() + "/LUMO"}, 2, "nosuch"},
  };
  for (const Case& c : cases) {
    ProcessResult r = RunTras(c.args);
    EXPECT_EQ(r.exit_code, c.exit_code) << c.args[1] << "\n" << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
}

// --format takes its value in any case, as every listing does.
TEST(FieldsTest, FormatInAnyCase) {
  const std::vector<std::vector<std::string>> commands = {
      {"fields", Samples() + "/BRIX/DBFS", "PODMIOTY"},
      {"info", Samples() + "/BRIX"},
  };
  for (const std::vector<std::string>& command : commands) {
    for (std::string name : {"tsv", "jsonl"}) {
      std::vector<std::string> lower = command, upper = command;
      lower.insert(lower.end(), {"--format", name});
      std::string shouted = name;
      // The cast to unsigned char is needed because toupper is undefined for negative values other
      // than EOF.
      for (char& c : shouted) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      upper.insert(upper.end(), {"--format", shouted});
      ProcessResult a = RunTras(lower), b = RunTras(upper);
      EXPECT_EQ(b.exit_code, 0) << command[0] << " " << shouted << ": " << b.err;
      EXPECT_EQ(a.out, b.out) << command[0] << " " << shouted;
    }
  }
}

// A field name that holds TAB, LF or a terminal escape adds no cell, no line
// and no control to the tab-separated facts; JSON Lines hold it as stored,
// escaped as a dump's keys are.
TEST(FieldsTest, NamesFromTheHeaderCannotForgeALine) {
  dbf_testing::TempDir dir;
  DbfWriter w;
  // The name is six characters long and holds a real TAB, LF and escape character, which would
  // otherwise split the field's line into extra cells and lines.
  w.CodePage(852).Field(dbf_testing::CharField("A\tB\nC\x1b", 5)).Record({"x"});
  w.WriteTo(dir.path(), "T");
  ProcessResult r = RunTras({"fields", dir.path(), "T"});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  // The expected text holds backslashes followed by letters, not the control characters
  // themselves, so the field still takes one line of five cells.
  EXPECT_NE(r.out.find("\nA\\tB\\nC\\x1b\tC\t5\t0\ttext\n"), std::string::npos) << r.out;
  r = RunTras({"fields", dir.path(), "T", "--format", "jsonl"});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  const std::string key = "\"A\\tB\\nC\\u001b\"";
  EXPECT_NE(r.out.find("{\"field\":" + key + ",\"type\":\"C\""), std::string::npos) << r.out;
  ProcessResult dump = RunTras({"table", dir.path(), "T", "--format", "jsonl"});
  EXPECT_EQ(dump.out, "{" + key + ":\"x\"}\n");
}

// The sample sales installation's users name one data set twice (a
// warning: it is listed once) and one that is gone (an error: its company
// would not be migrated).
const char* const kFennDuplicateWarning =
    "tras: warning: users of C:\\FENN: row 3 names C:\\FENN\\DANE\\FIRMA1, the data set of row 1; it is listed once\n";
const char* const kFennGoneError =
    "error\tusers of C:\\FENN: row 5 names C:\\FENN\\DANE\\ZLIKWIDOWANA, which is left out: there is no such folder";

TEST(InfoTest, EachSampleIsFoundAndEveryTableReads) {
  struct Case {
    std::vector<std::string> args;
    std::string source;
    std::size_t entities;
    std::string summary;
    int exit_code;
    std::string err;
  };
  const Case cases[] = {
      {{"info", Samples() + "/LUMO"}, "lumo", 3, "summary\t5 tables\t15 rows\t0 damaged\t0 other errors", 0, ""},
      {{"info", Samples() + "/BRIX"}, "brix", 2, "summary\t5 tables\t8 rows\t0 damaged\t0 other errors", 0, ""},
      {{"info", "C:\\FENN", "--drive", "C=" + Samples()}, "fenn", 3,
       "summary\t7 tables\t12 rows\t0 damaged\t1 other errors", 1, kFennDuplicateWarning},
      {{"info", "lumo", Samples() + "/LUMO"}, "lumo", 3, "summary\t5 tables\t15 rows\t0 damaged\t0 other errors", 0,
       ""},
  };
  for (const Case& c : cases) {
    ProcessResult r = RunTras(c.args);
    EXPECT_EQ(r.exit_code, c.exit_code) << r.err;
    EXPECT_EQ(r.err, c.err);
    if (c.source == "fenn") {
      EXPECT_EQ(LinesOf(r.out, "error"), std::vector<std::string>{kFennGoneError}) << r.out;
    }
    std::vector<std::string> lines = Lines(r.out);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(Cells(lines[0])[1], c.source);
    EXPECT_EQ(LinesOf(r.out, "entity").size() + LinesOf(r.out, "data_set").size(), c.entities) << r.out;
    for (const std::string& t : LinesOf(r.out, "table")) EXPECT_EQ(Cells(t)[8], "reads") << t;
    EXPECT_EQ(lines.back(), c.summary);
  }
  // Without the drive its users name, source 3 shows its default data set and says what is left out.
  ProcessResult fenn = RunTras({"info", Samples() + "/FENN"});
  EXPECT_EQ(fenn.exit_code, 0) << fenn.err;
  EXPECT_EQ(LinesOf(fenn.out, "data_set").size(), 1u) << fenn.out;
  EXPECT_EQ(fenn.err, "tras: warning: users of " + Samples() +
                          "/FENN name data sets on drive C:, which no --drive maps; they are left out (give --drive "
                          "C=FOLDER)\n");
  ProcessResult r = RunTras({"info", Samples() + "/LUMO"});
  EXPECT_NE(r.out.find("table\tfirm0001\tKSIEGA\t4\t1\t852\tguessed 99%\tfpt\treads\t0\n"), std::string::npos) << r.out;
}

// A sales installation given by this machine's path whose users name data
// sets in every form: each row that becomes no data set is named with its
// reason, by tras info as an error (exit 1) and by every command that reads
// the list as a warning; a path without a drive letter that lies inside
// the installation is a data set.
TEST(InfoTest, EveryRowOfTheUsersThatBecomesNoDataSetIsNamed) {
  dbf_testing::TempDir dir;
  const std::string install = dir.Sub("FENN");
  auto owner = [&](const std::string& relative, const std::string& company) {
    DbfWriter().CodePageMark(0x64).Field(dbf_testing::CharField("FI_NAZWA", 30)).Record({company}).WriteTo(
        dir.Sub(relative), "OWNER", dbf_testing::NameCase::kUpper);
  };
  owner("FENN/DBFS", "Domyślna");
  owner("FENN/DANE/A", "Firma A");
  owner("FENN/DANE/B", "Firma B");
  owner("FENN/DANE/ESC\x1bX", "Firma ESC");
  owner("FENN/DANE/TAB\tX", "Firma TAB");
  owner("FENN/DANE/LF\nX", "Firma LF");
  owner("OUTSIDE", "Poza instalacją");
  dir.Sub("FENN/DANE/PUSTY");
  const std::vector<std::string> rows = {
      "DANE\\A",          dir.path() + "/FENN/DANE/B", "DANE\\ESC\x1bX", "DANE\\TAB\tX", "DANE\\LF\nX",
      dir.path() + "/OUTSIDE", "..\\OUTSIDE",           "DANE\\BRAK",    "dane\\a",     "DANE\\PUSTY",
  };
  DbfWriter users;
  users.CodePageMark(0x64).Field(dbf_testing::CharField("US_PTH2DBF", 120));
  for (const std::string& row : rows) users.Record({row});
  users.WriteTo(dir.Sub("FENN/CFG"), "USERS", dbf_testing::NameCase::kUpper);

  const std::string users_of = "users of " + install + ": row ";
  const std::string out = ", which is left out: ";
  const std::vector<std::string> errors = {
      "error\t" + users_of + "3 names DANE\\ESC\\x1bX" + out + "its path holds a control character",
      "error\t" + users_of + "4 names DANE\\TAB\\tX" + out + "its path holds a control character",
      "error\t" + users_of + "5 names DANE\\LF\\nX" + out + "its path holds a control character",
      "error\t" + users_of + "6 names " + dir.path() + "/OUTSIDE" + out + "it lies outside the installation folder " +
          install,
      "error\t" + users_of + "7 names ..\\OUTSIDE" + out + "it lies outside the installation folder " + install,
      "error\t" + users_of + "8 names DANE\\BRAK" + out + "there is no such folder",
      "error\t" + users_of + "10 names DANE\\PUSTY" + out + "it holds no OWNER table, so it is no data set",
  };

  const std::string duplicate = "tras: warning: " + users_of + "9 names dane\\a, the data set of row 1; it is listed once\n";
  ProcessResult r = RunTras({"info", install});
  EXPECT_EQ(r.exit_code, 1) << r.err;
  EXPECT_EQ(LinesOf(r.out, "error"), errors) << r.out;
  EXPECT_EQ(r.err, duplicate);
  // The library holds the folders in lower case.
  auto lower = [](std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
  };
  const std::string lowered = lower(install);
  EXPECT_EQ(LinesOf(r.out, "data_set"),
            (std::vector<std::string>{"data_set\t" + lowered + "\\dane\\a\tFirma A",
                                      "data_set\t" + lower(dir.path()) + "/fenn/dane/b\tFirma B",
                                      "data_set\t" + lowered + "\\dbfs\tDomyślna"}))
      << r.out;
  EXPECT_EQ(Lines(r.out).back(), "summary\t4 tables\t13 rows\t0 damaged\t7 other errors");

  // In JSON Lines each error keeps the stored bytes; every other command warns.
  r = RunTras({"info", install, "--format", "jsonl"});
  EXPECT_NE(r.out.find("{\"kind\":\"error\",\"error\":\"" + users_of +
                       "3 names DANE\\\\ESC\\u001bX, which is left out: its path holds a control character\"}"),
            std::string::npos)
      << r.out;
  r = RunTras({"entities", "fenn", install, "--data-set", lowered + "\\dane\\a"});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.out, lowered + "\\dane\\a\tFirma A\n");
  std::string warnings;
  for (const std::string& e : errors) warnings += "tras: warning: " + e.substr(6) + "\n";
  warnings.insert(warnings.find("tras: warning: " + users_of + "10 "), duplicate);
  EXPECT_EQ(r.err, warnings);
}

// The full read judges the text of every table in the page it was read in:
// a wrong mark, a table half in another page and a script no page holds are
// warnings (with their figures in JSON Lines); the exit status stays what
// the damage makes it.
TEST(InfoTest, TextThatReadsPoorlyInItsPageIsToldOf) {
  dbf_testing::TempDir dir;
  const std::string copy = CopyOf(Samples() + "/LUMO", dir);
  const std::string entity = copy + "/DBFS/FIRM0001";
  const std::vector<std::string> names = {"Zakład Usługowy Łęcki, Łódź", "Spółka Żółw, Gdańsk", "Piekarnia Kłos, Kraków",
                                          "Hurtownia Śrubka, Wrocław"};
  DbfWriter wrong;  // 1250 bytes under the mark of 852
  wrong.CodePage(1250).CodePageMark(0x64).Field(dbf_testing::CharField("NAZWA", 40));
  for (const std::string& n : names) wrong.Record({n});
  wrong.WriteTo(entity, "WRONG", dbf_testing::NameCase::kUpper);
  DbfWriter half;  // marked 852, the later half written in 1250
  half.CodePageMark(0x64).Field(dbf_testing::CharField("NAZWA", 40));
  for (const std::string& n : names) half.Record({n});
  for (const std::string& n : names) half.Record({dbf_testing::Cell::Raw(dbf_testing::EncodeText(n + " II", 1250))});
  half.WriteTo(entity, "HALF", dbf_testing::NameCase::kUpper);

  ProcessResult r = RunTras({"info", copy});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  const std::string of = " of " + copy + "\\dbfs\\firm0001";
  const std::vector<std::string> warnings = Lines(r.err);
  ASSERT_EQ(warnings.size(), 2u) << r.err;
  EXPECT_TRUE(std::regex_match(warnings[0], std::regex("tras: warning: only [0-9]+% of the text of table HALF of .* reads "
                                                       "right as 852, its mark; the rest reads as 1250 \\(Polish\\)")))
      << warnings[0];
  EXPECT_NE(warnings[0].find(of), std::string::npos) << warnings[0];
  EXPECT_EQ(warnings[1], "tras: warning: the text of table WRONG" + of +
                             " reads poorly as 852, its mark; as 1250 it reads as Polish (--force-codepage 1250 reads it so)");
  r = RunTras({"info", copy, "--format", "jsonl"});
  EXPECT_NE(r.out.find("\"table\":\"WRONG\""), std::string::npos) << r.out;
  EXPECT_TRUE(std::regex_search(r.out, std::regex("\"table\":\"WRONG\".*\"text_reads_well\":false,\"text_confidence\":[0-9.e-]+,"
                                                  "\"text_share\":[0-9.e-]+,\"text_language\":null,"
                                                  "\"text_better_code_page\":1250,\"text_better_language\":\"Polish\"}")))
      << r.out;
  EXPECT_TRUE(std::regex_search(r.out, std::regex("\"table\":\"KSIEGA\".*\"text_reads_well\":true,.*\"text_language\":"
                                                  "\"Polish\",\"text_better_code_page\":null")))
      << r.out;
  // Read in the page the text tells, it reads well.
  r = RunTras({"info", copy, "--force-codepage", "1250"});
  EXPECT_EQ(r.err.find("WRONG"), std::string::npos) << r.err;
}

// Each sample's tables with their marks taken away: every page is told from
// the text, and what the library reads is what it read with the marks.
TEST(InfoTest, UnmarkedInstallationsInEachPolishCodePage) {
  struct Case {
    std::string install;
    int code_page;
    std::vector<std::string> extra;  // options
    std::vector<std::string> entities;  // the command that shows the decoded names
  };
  const Case cases[] = {
      {Samples() + "/LUMO", 852, {}, {"entities", "lumo"}},
      {Samples() + "/BRIX", 1250, {}, {"entities", "brix"}},
      {Samples() + "/FENN", 620, {"--drive", "C=@"}, {"entities", "fenn"}},
  };
  for (const Case& c : cases) {
    dbf_testing::TempDir dir;
    std::string copy = CopyOf(c.install, dir);
    for (const std::string& f : TableFiles(copy)) {
      dbf_testing::SetByteInFile(f, 29, 0);
    }
    std::vector<std::string> options = c.extra;
    for (std::string& o : options) {
      if (o == "C=@") o = "C=" + dir.path();
    }
    std::string shown = c.code_page == 620 ? "C:\\FENN" : copy;
    std::vector<std::string> args = {"info", shown};
    args.insert(args.end(), options.begin(), options.end());
    ProcessResult r = RunTras(args);
    // Source 3's users name a data set that is gone: an error, whatever the pages.
    EXPECT_EQ(r.exit_code, c.code_page == 620 ? 1 : 0) << r.err << r.out;
    std::vector<std::string> tables = LinesOf(r.out, "table");
    ASSERT_FALSE(tables.empty());
    for (const std::string& t : tables) {
      std::vector<std::string> cells = Cells(t);
      // A table whose text has no letters outside ASCII reads alike in every page.
      if (cells[6] == "undecided") {
        EXPECT_EQ(cells[5], "852") << t;
      } else {
        EXPECT_EQ(cells[5], std::to_string(c.code_page)) << t;
        EXPECT_EQ(cells[6].rfind("guessed ", 0), 0u) << t;
      }
    }
    // The names read as they did with the marks.
    std::vector<std::string> list = c.entities;
    list.push_back(shown);
    list.insert(list.end(), options.begin(), options.end());
    std::vector<std::string> marked = c.entities;
    marked.push_back(c.code_page == 620 ? "C:\\FENN" : c.install);
    if (c.code_page == 620) {
      list.insert(list.end(), {"--data-set", "c:\\fenn\\dane\\firma2"});
      marked.insert(marked.end(), {"--drive", "C=" + Samples(), "--data-set", "c:\\fenn\\dane\\firma2"});
    }
    ProcessResult unmarked_names = RunTras(list);
    ProcessResult marked_names = RunTras(marked);
    EXPECT_EQ(unmarked_names.exit_code, 0) << unmarked_names.err;
    EXPECT_EQ(unmarked_names.out, marked_names.out);
  }
}

// The sample description of a source with every table in code page
// code_page, with or without its mark: letters that the DOS pages lack
// (typographic quotes, the dash) become their ASCII forms.
std::string DescriptionIn(const std::string& source, int code_page, bool mark) {
  std::string text = dbf_testing::ReadFile(std::string(TRAS_SOURCE_DIR) + "/samples/" + source + ".txt");
  // Every cp= entry is replaced. An existing " nomark" is part of the match, so "cp=852 nomark"
  // becomes "cp=620" when a mark is wanted and the word is never doubled.
  text = std::regex_replace(text, std::regex("cp=[0-9]+( nomark)?"),
                            "cp=" + std::to_string(code_page) + (mark ? "" : " nomark"));
  if (code_page != 1250) {
    // The pattern lists whole UTF-8 sequences as alternatives, because a regex over char works on
    // bytes and a bracket set would match single bytes of other letters.
    text = std::regex_replace(text, std::regex("\xE2\x80\x9E|\xE2\x80\x9D"), "\"");
    text = std::regex_replace(text, std::regex("\xE2\x80\x93"), "-");
  }
  return text;
}

// Each source's installation with no mark on any table, in each of the three
// Polish code pages: every table with letters outside ASCII is read in its
// page, told from its text, and reads as the same installation with marks.
TEST(InfoTest, EverySourceUnmarkedInEachPolishCodePage) {
  for (const std::string source : {"lumo", "brix", "fenn"}) {
    for (int code_page : {852, 620, 1250}) {
      SCOPED_TRACE(source + " in " + std::to_string(code_page));
      dbf_testing::TempDir marked, unmarked;
      for (auto [dir, mark] : {std::pair{&marked, true}, std::pair{&unmarked, false}}) {
        dbf_testing::WriteFile(dir->File("d.txt"), DescriptionIn(source, code_page, mark));
        ProcessResult g = RunProcess(GEN_SAMPLES_BINARY, {dir->path(), dir->File("d.txt")});
        ASSERT_EQ(g.exit_code, 0) << g.err;
      }
      auto args_for = [&](const dbf_testing::TempDir& dir, std::vector<std::string> args) {
        std::string install = source == "fenn" ? "C:\\FENN" : dir.path() + "/" + (source == "lumo" ? "LUMO" : "BRIX");
        for (std::string& a : args) {
          if (a == "INSTALL") a = install;
        }
        args.insert(args.end(), {"--drive", "C=" + dir.path()});
        return args;
      };
      ProcessResult info = RunTras(args_for(unmarked, {"info", "INSTALL"}));
      // Source 3's users name a data set that is gone: an error, whatever the pages.
      EXPECT_EQ(info.exit_code, source == "fenn" ? 1 : 0) << info.err << info.out;
      std::vector<std::string> tables = LinesOf(info.out, "table");
      ASSERT_GE(tables.size(), 5u) << info.out;
      for (const std::string& t : tables) {
        std::vector<std::string> cells = Cells(t);
        if (cells[6] == "undecided") {
          EXPECT_EQ(cells[5], "852") << t;
        } else {
          EXPECT_EQ(cells[5], std::to_string(code_page)) << t;
          EXPECT_EQ(cells[6].rfind("guessed ", 0), 0u) << t;
        }
      }
      // What every table holds, read from both installations alike.
      ProcessResult listing = RunTras(args_for(unmarked, {"info", "INSTALL", "--format", "jsonl"}));
      std::smatch m;
      const std::regex table_line("\"folder\":\"([^\"]*)\",\"table\":\"([^\"]*)\"");
      int compared = 0;
      for (const std::string& line : Lines(listing.out)) {
        if (!std::regex_search(line, m, table_line)) continue;
        std::string folder = std::regex_replace(m[1].str(), std::regex("\\\\\\\\"), "\\");
        std::string place = folder.rfind(unmarked.path(), 0) == 0 ? folder.substr(unmarked.path().size()) : folder;
        std::string other = folder.rfind(unmarked.path(), 0) == 0 ? marked.path() + place : folder;
        ProcessResult a = RunTras(args_for(marked, {"table", other, m[2].str(), "--format", "jsonl"}));
        ProcessResult b = RunTras(args_for(unmarked, {"table", folder, m[2].str(), "--format", "jsonl"}));
        EXPECT_EQ(a.exit_code, 0) << a.err;
        EXPECT_EQ(a.out, b.out) << folder << " " << m[2].str();
        ++compared;
      }
      EXPECT_EQ(compared, static_cast<int>(tables.size()));
    }
  }
}

TEST(InfoTest, DamagedCopiesAreNamedAndTheInventoryGoesOn) {
  dbf_testing::TempDir dir;
  std::string copy = CopyOf(Samples() + "/LUMO", dir);
  const std::string firm1 = copy + "/DBFS/FIRM0001/";
  // A date that is none in the tax book's second record.
  dbf_testing::OverwriteInRecord(firm1 + "KSIEGA.DBF", 1, 1 + 5, "2024XX18");
  // A month table cut short.
  std::string months = copy + "/DBFS/FIRM0002/MIESIACE.DBF";
  dbf_testing::SetLe32InFile(months, 4, 9);
  // A header that is no table's.
  dbf_testing::WriteFile(copy + "/DBFS/FIRM0003/BROKEN.DBF", "not a table at all");

  ProcessResult r = RunTras({"info", copy});
  EXPECT_EQ(r.exit_code, 1) << r.err;
  std::vector<std::string> tables = LinesOf(r.out, "table");
  ASSERT_EQ(tables.size(), 6u) << r.out;
  auto check_of = [&](const std::string& place, const std::string& table) {
    for (const std::string& t : tables) {
      std::vector<std::string> cells = Cells(t);
      if (cells[1] == place && cells[2] == table) return cells.back() == "0" ? cells[cells.size() - 2] : t;
    }
    return std::string("no such table line");
  };
  EXPECT_EQ(check_of("firm0001", "KSIEGA").rfind("damaged at record 2, field DATA: ", 0), 0u) << r.out;
  EXPECT_EQ(check_of("firm0002", "MIESIACE").rfind("damaged at record 2: ", 0), 0u) << r.out;
  EXPECT_NE(check_of("firm0003", "BROKEN").find("does not open"), std::string::npos) << r.out;
  EXPECT_EQ(check_of("firm0001", "MIESIACE"), "reads");
  EXPECT_EQ(Lines(r.out).back(), "summary\t6 tables\t15 rows\t3 damaged\t0 other errors");

  // Salvaged as Null, the bad date no longer ends the tax book: it is counted.
  r = RunTras({"info", copy, "--bad-values", "null"});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_NE(r.out.find("table\tfirm0001\tKSIEGA\t4\t1\t852\tguessed 99%\tfpt\treads\t1\n"), std::string::npos)
      << r.out;
  EXPECT_EQ(Lines(r.out).back(), "summary\t6 tables\t15 rows\t2 damaged\t0 other errors");
  EXPECT_NE(r.err.find("field DATA holds \"2024XX18\""), std::string::npos) << r.err;

  r = RunTras({"info", copy, "--format", "jsonl"});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_TRUE(std::regex_search(r.out, std::regex("\"table\":\"KSIEGA\",\"rows\":4,\"deleted\":1,\"code_page\":852,"
                                                  "\"code_page_source\":\"guessed\",\"confidence\":0\\.99[0-9]*,"
                                                  "\"memo\":\"fpt\",\"reads\":false,")))
      << r.out;
  EXPECT_NE(r.out.find("\"damaged_record\":2,\"damaged_field\":\"DATA\",\"salvaged\":0,\"records_beyond_count\":0,"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("{\"kind\":\"summary\",\"tables\":6,\"rows\":15,\"damaged\":3,\"errors\":0}"), std::string::npos);
}

// A table file whose name no table name can name is not left out in
// silence: the inventory names it (escaped) and fails.
TEST(InfoTest, ATableFileThatNoNameCanOpenIsNamed) {
  dbf_testing::TempDir dir;
  std::string copy = CopyOf(Samples() + "/LUMO", dir);
  const std::string firm1 = copy + "/DBFS/FIRM0001/";
  // The copy's name holds a real TAB and an escape character. Its content is sound, so only the
  // name can be the reason for leaving it out.
  fs::copy_file(firm1 + "MIESIACE.DBF", firm1 + "A\tB\x1b.DBF");
  fs::copy_file(firm1 + "MIESIACE.DBF", firm1 + "lower.dbf");
  ProcessResult r = RunTras({"info", copy});
  EXPECT_EQ(r.exit_code, 1) << r.err;
  std::vector<std::string> errors = LinesOf(r.out, "error");
  ASSERT_EQ(errors.size(), 1u) << r.out;
  // The file's controls are shown escaped, which keeps the error on one line and in one cell.
  EXPECT_EQ(errors[0].rfind("error\ttable file A\\tB\\x1b.DBF of " + copy + "\\dbfs\\firm0001 is left out: ", 0), 0u)
      << errors[0];
  EXPECT_NE(r.out.find("table\tfirm0001\tlower\t5\t0\t852\tmark\tnone\treads\t0\n"), std::string::npos) << r.out;
  // Of the two added files only lower.dbf counts as a table: 5 + 1 = 6 tables and 15 + 5 = 20
  // rows. The other counts as an error and not as damage.
  EXPECT_EQ(Lines(r.out).back(), "summary\t6 tables\t20 rows\t0 damaged\t1 other errors");
}

// An entity whose folder is gone, or is a file, has no marker to be found:
// the inventory shows it as `tras entities` does, never as pending.
TEST(InfoTest, AnEntityWithoutItsFolderIsNotPending) {
  dbf_testing::TempDir dir;
  std::string copy = CopyOf(Samples() + "/LUMO", dir);
  fs::remove_all(copy + "/DBFS/FIRM0003");
  fs::remove_all(copy + "/DBFS/FIRM0001");
  // A plain file now stands under the folder's name. The name exists but cannot be entered, so the
  // state is unreadable, while the removed FIRM0003 is missing.
  dbf_testing::WriteFile(copy + "/DBFS/FIRM0001", "a file where the folder was");
  ProcessResult r = RunTras({"info", copy});
  EXPECT_EQ(r.exit_code, 1) << r.err;
  std::vector<std::string> entities = LinesOf(r.out, "entity");
  ASSERT_EQ(entities.size(), 3u) << r.out;
  EXPECT_EQ(Cells(entities[0]).back(), "unreadable") << r.out;
  EXPECT_EQ(Cells(entities[1]).back(), "transferred") << r.out;
  EXPECT_EQ(Cells(entities[2]).back(), "missing") << r.out;
  // The missing and the unreadable folder give one error each; the transferred entity gives none.
  EXPECT_EQ(LinesOf(r.out, "error").size(), 2u) << r.out;
  ProcessResult listed = RunTras({"entities", "lumo", copy});
  for (std::size_t i = 0; i < entities.size(); ++i) {
    // The state is the last cell in both listings, and entities come in the same order, so they
    // can be compared line by line.
    EXPECT_EQ(Cells(entities[i]).back(), Cells(Lines(listed.out)[i]).back()) << listed.out;
  }
}

// Source 2's entity of the empty folder text keeps its tables in the common
// folder: they are checked and counted once, under common.
TEST(InfoTest, AnEntityInTheCommonFolderHasItsTablesCountedOnce) {
  dbf_testing::TempDir dir;
  std::string copy = CopyOf(Samples() + "/BRIX", dir);
  const std::string entities = copy + "/DBFS/PODMIOTY.DBF";
  dbf_testing::OverwriteInRecord(entities, 1, 1, "        ");  // APTEKA's folder: the empty text
  fs::copy_file(copy + "/DBFS/HURT01/LATA.DBF", copy + "/DBFS/LATA.DBF");
  ProcessResult r = RunTras({"info", copy});
  // Its tables read, but an export has no name to give it.
  EXPECT_EQ(r.exit_code, 1) << r.err << r.out;
  std::vector<std::string> tables = LinesOf(r.out, "table");
  EXPECT_EQ(tables.size(), 5u) << r.out;
  for (const std::string& t : tables) EXPECT_NE(Cells(t)[1], "") << t;
  EXPECT_NE(r.out.find("has no folder name to name its export by"), std::string::npos) << r.out;
  EXPECT_EQ(Lines(r.out).back(), "summary\t5 tables\t9 rows\t0 damaged\t1 other errors") << r.out;
}

TEST(InfoTest, ProgressOnlyWhenStderrIsATerminalAndStdoutIsNot) {
  ProcessOptions options;
  // Only standard error becomes a terminal. Standard output is still captured, which is the
  // combination that shows progress.
  options.stderr_terminal = true;
  ProcessResult shown = RunTras({"info", Samples() + "/BRIX"}, options);
  EXPECT_EQ(shown.exit_code, 0);
  EXPECT_NE(shown.err.find("tras: checking table 5 of 5: LATA"), std::string::npos) << shown.err;
  ProcessResult piped = RunTras({"info", Samples() + "/BRIX"});
  EXPECT_EQ(piped.err, "");
  // Progress must leave standard output unchanged, so a listing sent to a file is the same with or
  // without a terminal.
  EXPECT_EQ(piped.out, shown.out);
}

}  // namespace
}  // namespace tras_testing
