// tras diff run as a process: two states of an entity of source 1, each an
// installation (the sample LUMO with its tax book KSIEGA rewritten by the
// test's table writer) or its export into SQLite or PostgreSQL. What every
// kind of change of a record gives, the same from an export as from the
// installation it was made of, a packed table told apart, keys through the
// engine's sort in the same order on every side, tables passed over only
// when they are known the same, and the exit status and errors of the
// command line.
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/cli/tras_process.h"
#include "tests/export/target_reader.h"
#include "tests/support/dbf_writer.h"
#include "tests/support/temp_dir.h"

namespace diff_testing {
namespace {

namespace fs = std::filesystem;
using dbf_testing::Cell;
using dbf_testing::DbfWriter;
using dbf_testing::Row;
using tras_testing::ProcessResult;
using tras_testing::RunTras;

// The tax book's layout, with a field of every kind a diff types.
DbfWriter BookLayout() {
  DbfWriter w;
  w.CodePageMark(0x64)
      .Field(dbf_testing::NumField("LP", 5))
      .Field(dbf_testing::DateField("DATA"))
      .Field(dbf_testing::CharField("KONTRAHENT", 30))
      .Field(dbf_testing::NumField("KWOTA", 12, 2))
      .Field(dbf_testing::NumField("WIELKA", 22, 2))
      .Field(dbf_testing::LogicalField("ZAPL"))
      .Field(dbf_testing::MemoField("UWAGI"));
  return w;
}

std::vector<Row> BookRows() {
  return {
      {1, Cell::Date(2024, 1, 5), "Stolbud Sp. z o.o.", 12300.0, Cell::Raw("123456789012345678.25"), true, "Zapłacono."},
      {2, Cell::Date(2024, 1, 18), "Tartak \"Dąb\"", 4520.5, Cell(), false, Cell()},
      {3, Cell::Date(2024, 2, 29), "Jan Łęcki", -860.01, Cell::Raw("-0.5"), Cell(), "Dwie\nlinie"},
      {4, Cell(), "", 0.0, Cell::Raw("0"), true, ""},
      {5, Cell::Date(2024, 3, 4), "Hurtownia Śrub", Cell(), Cell::Raw("99999999999999999.99"), false, "ostatni"},
  };
}

// An installation of source 1: the sample LUMO with firm0001's KSIEGA as
// given (each row live, or deleted where deleted says so).
class Installation {
 public:
  explicit Installation(const std::vector<Row>& rows, const std::vector<bool>& deleted = {}) {
    fs::copy(std::string(TRAS_SOURCE_DIR) + "/samples/LUMO", dir_.path(), fs::copy_options::recursive);
    Write(rows, deleted);
  }
  void Write(const std::vector<Row>& rows, const std::vector<bool>& deleted = {}) const {
    std::string folder = dir_.path() + "/DBFS/FIRM0001";
    fs::remove(folder + "/KSIEGA.DBF");
    fs::remove(folder + "/KSIEGA.FPT");
    DbfWriter w = BookLayout();
    for (std::size_t i = 0; i < rows.size(); ++i) w.Record(rows[i], i < deleted.size() && deleted[i]);
    w.WriteFiles(folder, "KSIEGA.DBF", "KSIEGA.FPT");
  }
  const std::string& path() const { return dir_.path(); }
  std::vector<std::string> Side() const { return {"lumo", path(), "firm0001"}; }

 private:
  dbf_testing::TempDir dir_;
};

std::vector<std::string> Join(std::vector<std::string> a, const std::vector<std::string>& b,
                              const std::vector<std::string>& more = {}) {
  a.insert(a.end(), b.begin(), b.end());
  a.insert(a.end(), more.begin(), more.end());
  return a;
}

ProcessResult Diff(const std::vector<std::string>& old_side, const std::vector<std::string>& new_side,
                   const std::vector<std::string>& more = {}) {
  return RunTras(Join(Join({"diff"}, old_side), new_side, more));
}

// The lines of out that start with prefix (a table's JSON line starts
// {"kind":"table","table":"ksiega").
std::vector<std::string> LinesWith(const std::string& out, const std::string& prefix) {
  std::vector<std::string> lines;
  std::size_t pos = 0;
  while (pos < out.size()) {
    std::size_t end = out.find('\n', pos);
    std::string line = out.substr(pos, end - pos);
    if (line.rfind(prefix, 0) == 0) lines.push_back(line);
    pos = end == std::string::npos ? out.size() : end + 1;
  }
  return lines;
}

std::string TableLine(const std::string& out, const std::string& table) {
  std::vector<std::string> lines = LinesWith(out, "{\"kind\":\"table\",\"table\":\"" + table + "\"");
  return lines.size() == 1 ? lines[0] : "(" + std::to_string(lines.size()) + " lines of table " + table + ")";
}

std::string Counts(std::uint64_t added, std::uint64_t removed, std::uint64_t changed, std::uint64_t unchanged) {
  return "\"added\":" + std::to_string(added) + ",\"removed\":" + std::to_string(removed) +
         ",\"changed\":" + std::to_string(changed) + ",\"unchanged\":" + std::to_string(unchanged) + ",";
}

std::string ExportSqlite(const Installation& install, const dbf_testing::TempDir& into, const std::string& name) {
  std::string file = into.File(name + ".sqlite");
  ProcessResult r = RunTras({"export", "lumo", install.path(), "firm0001", file});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  return file;
}

std::string ExportPostgres(const Installation& install, const std::string& schema) {
  ProcessResult r = RunTras({"export", "lumo", install.path(), "firm0001", export_testing::PgConnection(), "--schema",
                             schema, "--replace"});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  return schema;
}

// Each kind of change of the tax book, from the same first state: its
// counts, exit status and the record lines of --rows.
TEST(DiffTest, EveryChangeOfARecordIsToldWithItsFields) {
  struct Case {
    const char* name;
    std::function<void(std::vector<Row>*, std::vector<bool>*)> change;
    std::string counts;
    std::vector<std::string> records;  // the record lines of ksiega, in order
  };
  const Case cases[] = {
      {"nothing", [](std::vector<Row>*, std::vector<bool>*) {}, Counts(0, 0, 0, 5), {}},
      {"an amount",
       [](std::vector<Row>* rows, std::vector<bool>*) { (*rows)[1][3] = 4250.5; },
       Counts(0, 0, 1, 4),
       {R"({"table":"ksiega","kind":"changed","key":{"_recno":2},"fields":{"kwota":{"old":4520.5,"new":4250.5}}})"}},
      {"a text, a date, a flag and a memo of one record",
       [](std::vector<Row>* rows, std::vector<bool>*) {
         (*rows)[2][2] = "Jan Łęcki i Syn";
         (*rows)[2][1] = Cell::Date(2024, 3, 1);
         (*rows)[2][5] = true;
         (*rows)[2][6] = Cell();
       },
       Counts(0, 0, 1, 4),
       {R"({"table":"ksiega","kind":"changed","key":{"_recno":3},"fields":{"data":{"old":"2024-02-29","new":"2024-03-01"},"kontrahent":{"old":"Jan Łęcki","new":"Jan Łęcki i Syn"},"zapl":{"old":null,"new":true},"uwagi":{"old":"Dwie\nlinie","new":null}}})"}},
      {"a wide number's last digit",
       [](std::vector<Row>* rows, std::vector<bool>*) { (*rows)[0][4] = Cell::Raw("123456789012345678.26"); },
       Counts(0, 0, 1, 4),
       {R"({"table":"ksiega","kind":"changed","key":{"_recno":1},"fields":{"wielka":{"old":123456789012345678.25,"new":123456789012345678.26}}})"}},
      {"a record deleted", [](std::vector<Row>*, std::vector<bool>* deleted) { (*deleted)[3] = true; }, Counts(0, 1, 0, 4),
       {R"({"table":"ksiega","kind":"removed","key":{"_recno":4},"row":{"lp":4,"data":null,"kontrahent":"","kwota":0,"wielka":0,"zapl":true,"uwagi":""}})"}},
      {"a record added",
       [](std::vector<Row>* rows, std::vector<bool>*) {
         rows->push_back({6, Cell::Date(2024, 3, 5), "Nowy", 1.5, Cell(), Cell(), Cell()});
       },
       Counts(1, 0, 0, 5),
       {R"({"table":"ksiega","kind":"added","key":{"_recno":6},"row":{"lp":6,"data":"2024-03-05","kontrahent":"Nowy","kwota":1.5,"wielka":null,"zapl":null,"uwagi":null}})"}},
  };
  Installation old_state(BookRows());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Row> rows = BookRows();
    std::vector<bool> deleted(rows.size(), false);
    c.change(&rows, &deleted);
    deleted.resize(rows.size(), false);
    Installation new_state(rows, deleted);
    ProcessResult r = Diff(old_state.Side(), new_state.Side(), {"--rows"});
    const bool changed = !c.records.empty();
    EXPECT_EQ(r.exit_code, changed ? 1 : 0) << r.err;
    // Unchanged, the two files are byte for byte the same: passed over.
    const std::string expected = changed ? c.counts : std::string("\"known_same_by\":\"files\"");
    EXPECT_NE(TableLine(r.out, "ksiega").find(expected), std::string::npos) << TableLine(r.out, "ksiega");
    EXPECT_EQ(LinesWith(r.out, "{\"table\":\"ksiega\""), c.records);
    EXPECT_EQ(r.err, "");
  }
}

// An export holds the same records as its installation: a diff from the
// export of the first state to the second tells the very lines that the diff
// of the two installations tells, SQLite and PostgreSQL alike.
TEST(DiffTest, AnExportComparesAsTheInstallationItWasMadeOf) {
  Installation old_state(BookRows());
  std::vector<Row> rows = BookRows();
  rows[0][3] = 12300.01;
  rows[4][4] = Cell::Raw("99999999999999999.98");
  rows.push_back({6, Cell::Date(2024, 4, 1), "Ćma", -0.01, Cell(), true, "nowy"});
  std::vector<bool> deleted(rows.size(), false);
  deleted[1] = true;
  Installation new_state(rows, deleted);
  ProcessResult plain = Diff(old_state.Side(), new_state.Side(), {"--rows"});
  ASSERT_EQ(plain.exit_code, 1) << plain.err;
  std::vector<std::string> records = LinesWith(plain.out, "{\"table\":\"ksiega\"");
  ASSERT_EQ(records.size(), 4u) << plain.out;

  dbf_testing::TempDir exports;
  std::string file = ExportSqlite(old_state, exports, "old");
  std::string schema = ExportPostgres(old_state, export_testing::FreshSchema("diff_export_old"));
  const std::vector<std::vector<std::string>> olds = {
      {file}, {"sqlite:" + file}, {export_testing::PgConnection(), "--schema", schema}};
  for (const auto& old_side : olds) {
    SCOPED_TRACE(old_side[0]);
    std::vector<std::string> args = Join({"diff", old_side[0]}, new_state.Side(), {"--rows"});
    args.insert(args.end(), old_side.begin() + 1, old_side.end());
    ProcessResult r = RunTras(args);
    EXPECT_EQ(r.exit_code, 1) << r.err;
    EXPECT_EQ(LinesWith(r.out, "{\"table\":\"ksiega\""), records);
    EXPECT_NE(TableLine(r.out, "ksiega").find(Counts(1, 1, 2, 2)), std::string::npos) << r.out;
  }
}

// The records of a packed table move to other numbers: told as renumbered,
// no flood of record lines, and matched by a key they compare again.
TEST(DiffTest, APackedTableIsToldRenumberedAndComparesByItsKey) {
  Installation old_state(BookRows(), {false, true, false, false, false});
  std::vector<Row> packed = BookRows();
  packed.erase(packed.begin() + 1);
  Installation new_state(packed);
  ProcessResult r = Diff(old_state.Side(), new_state.Side(), {"--rows"});
  EXPECT_EQ(r.exit_code, 1) << r.err;
  std::string line = TableLine(r.out, "ksiega");
  EXPECT_NE(line.find("\"status\":\"renumbered\",\"added\":null,\"removed\":null,\"changed\":null,\"unchanged\":null,"
                      "\"old_rows\":4,\"new_rows\":4"),
            std::string::npos)
      << line;
  EXPECT_TRUE(LinesWith(r.out, "{\"table\":\"ksiega\"").empty()) << r.out;
  ProcessResult tsv = Diff(old_state.Side(), new_state.Side());
  EXPECT_NE(tsv.out.find("use --key ksiega=FIELD"), std::string::npos) << tsv.out;

  ProcessResult keyed = Diff(old_state.Side(), new_state.Side(), {"--key", "KSIEGA=lp"});
  EXPECT_EQ(keyed.exit_code, 0) << keyed.out << keyed.err;
  EXPECT_NE(keyed.out.find("table\tksiega\tsame\t0 added\t0 removed\t0 changed\t4 unchanged"), std::string::npos)
      << keyed.out;
}

// A key that two records share cannot match records: an error of that
// table (exit status 2), the other tables compared all the same.
TEST(DiffTest, AKeyThatIsNotUniqueIsAnError) {
  std::vector<Row> rows = BookRows();
  rows[4][0] = 1;
  Installation old_state(rows);
  rows[2][3] = 1.0;  // another file: not passed over as the same
  Installation new_state(rows);
  ProcessResult r = Diff(old_state.Side(), new_state.Side(), {"--key", "ksiega=lp", "--format", "jsonl"});
  EXPECT_EQ(r.exit_code, 2) << r.out;
  EXPECT_NE(TableLine(r.out, "ksiega").find("\"status\":\"error\""), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("the key lp=1 is not unique in table ksiega"), std::string::npos) << r.out;
  EXPECT_NE(TableLine(r.out, "miesiace").find("\"status\":\"same\""), std::string::npos) << r.out;
}

// Names whose order the engine's collation decides (Polish letters, case,
// punctuation), in no order in the file: a key of them streams from every
// side in one order, so that one changed record is all that differs.
TEST(DiffTest, TextKeysComeInTheEngineOrderFromEverySide) {
  const char* const words[] = {"Łódź", "lodz", "Lodz", "Żaba", "zaba", "Źdźbło", "Ąbc", "abc", "ABC", "a-b",
                               "a b", "Ćma", "cma", "Ęka", "eka", "Ósemka", "osemka", "Śruba", "sruba", "Ńa",
                               "na", "1st", "_x", "Zz", "ZZ", "ż", "ź", "z", "ß", "§ 1"};
  std::vector<Row> rows;
  int lp = 1;
  for (const char* a : words) {
    for (const char* b : {"", " Kowalski", "-Nowak", "ą"}) {
      rows.push_back({lp, Cell::Date(2024, 1, 1 + lp % 28), std::string(a) + b, lp * 1.25, Cell(), lp % 2 == 0, Cell()});
      ++lp;
    }
  }
  std::reverse(rows.begin() + 10, rows.end());
  Installation install(rows);
  dbf_testing::TempDir exports;
  std::string file = ExportSqlite(install, exports, "names");
  std::string schema = ExportPostgres(install, export_testing::FreshSchema("diff_text_keys"));
  rows[17][3] = 1.0;
  install.Write(rows);
  const std::vector<std::vector<std::string>> olds = {{file}, {export_testing::PgConnection(), "--schema", schema}};
  for (const auto& old_side : olds) {
    SCOPED_TRACE(old_side[0]);
    std::vector<std::string> args = Join({"diff", old_side[0]}, install.Side(), {"--key", "ksiega=kontrahent", "--format", "jsonl"});
    args.insert(args.end(), old_side.begin() + 1, old_side.end());
    ProcessResult r = RunTras(args);
    EXPECT_EQ(r.exit_code, 1) << r.out << r.err;
    EXPECT_NE(TableLine(r.out, "ksiega").find(Counts(0, 0, 1, rows.size() - 1)), std::string::npos) << r.out;
  }
}

// A table on one side only, and columns that one side lacks.
TEST(DiffTest, TablesAndColumnsOfOneSideOnly) {
  Installation old_state(BookRows());
  Installation new_state(BookRows());
  std::string folder = new_state.path() + "/DBFS/FIRM0001";
  fs::remove(folder + "/MIESIACE.DBF");
  DbfWriter extra;
  extra.CodePageMark(0x64).Field(dbf_testing::NumField("NR", 3)).Record({1}).Record({2});
  extra.WriteFiles(folder, "NOWA.DBF");
  DbfWriter wider = BookLayout();
  wider.Field(dbf_testing::CharField("NOWE", 5));
  for (Row row : BookRows()) {
    row.push_back("x");
    wider.Record(row);
  }
  fs::remove(folder + "/KSIEGA.DBF");
  fs::remove(folder + "/KSIEGA.FPT");
  wider.WriteFiles(folder, "KSIEGA.DBF", "KSIEGA.FPT");
  ProcessResult r = Diff(old_state.Side(), new_state.Side(), {"--format", "jsonl"});
  EXPECT_EQ(r.exit_code, 1) << r.err;
  EXPECT_NE(TableLine(r.out, "ksiega").find("\"status\":\"changed\"," + Counts(0, 0, 0, 5)), std::string::npos) << r.out;
  EXPECT_NE(TableLine(r.out, "ksiega").find("\"columns_added\":\"nowe\",\"columns_removed\":\"\""), std::string::npos);
  EXPECT_NE(TableLine(r.out, "miesiace").find("\"status\":\"removed\"," + Counts(0, 5, 0, 0)), std::string::npos) << r.out;
  EXPECT_NE(TableLine(r.out, "nowa").find("\"status\":\"added\"," + Counts(2, 0, 0, 0)), std::string::npos) << r.out;
}

// Tables known the same are passed over without their rows: two exports by
// their checksums, an export and its installation by the files it read, two
// installations by their files. Anything that could make the rows differ
// (another file, other options) has them compared.
TEST(DiffTest, OnlyTablesKnownTheSameArePassedOver) {
  Installation install(BookRows());
  dbf_testing::TempDir exports;
  std::string a = ExportSqlite(install, exports, "a");
  std::string b = ExportSqlite(install, exports, "b");
  Installation copy(BookRows());
  struct Case {
    std::vector<std::string> args;
    const char* known;  // "null" when the rows are compared
  };
  const Case cases[] = {
      {{"diff", a, b}, "\"checksums\""},
      {Join({"diff", a}, install.Side()), "\"source files\""},
      {Join(Join({"diff"}, install.Side()), copy.Side()), "\"files\""},
      // The same rows read with another code page setting than the export's.
      {Join({"diff", a}, install.Side(), {"--codepage", "1250"}), "null"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[1] + " " + c.args.back());
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"--format", "jsonl"});
    ProcessResult r = RunTras(args);
    EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
    EXPECT_NE(TableLine(r.out, "ksiega").find(std::string("\"known_same_by\":") + c.known), std::string::npos) << r.out;
  }
  // The same records in a file that differs (its header's date): compared.
  DbfWriter later = BookLayout();
  for (const Row& row : BookRows()) later.Record(row);
  std::string bytes = later.Bytes();
  dbf_testing::PutU8(&bytes, 1, 124);  // last updated in 2024
  dbf_testing::WriteFile(copy.path() + "/DBFS/FIRM0001/KSIEGA.DBF", bytes);
  ProcessResult r = Diff({a}, copy.Side(), {"--format", "jsonl"});
  EXPECT_EQ(r.exit_code, 0) << r.out;
  EXPECT_NE(TableLine(r.out, "ksiega").find(Counts(0, 0, 0, 5) + "\"old_rows\":5"), std::string::npos) << r.out;
  EXPECT_NE(TableLine(r.out, "ksiega").find("\"known_same_by\":null"), std::string::npos) << r.out;
}

// However long the table, a diff holds a few rows and its record lines'
// spool: its memory stays that of a small one.
TEST(DiffTest, MemoryStaysBoundedWhateverTheTablesLength) {
  Installation old_state(BookRows());
  Installation new_state(BookRows());
  auto write_big = [](const Installation& install, bool changed) {
    dbf_testing::TableSpec layout = BookLayout().layout();
    std::string folder = install.path() + "/DBFS/FIRM0001";
    dbf_testing::DbfStreamWriter out(layout, folder, "DUZA", dbf_testing::NameCase::kUpper);
    for (int i = 0; i < 300000; ++i) {
      double amount = changed && i % 100 == 7 ? 1.0 : i * 0.25;
      out.Add({i % 100000, Cell::Date(2000 + i % 20, 1 + i % 12, 1 + i % 28), "Kontrahent " + std::to_string(i), amount,
               Cell(), i % 2 == 0, "Uwagi"});
    }
    out.Finish();
  };
  write_big(old_state, false);
  write_big(new_state, true);
  tras_testing::ProcessOptions options;
  // Under the address sanitizer freed blocks wait in its quarantine before
  // they are used again, which is no memory of the program's own.
  const char* asan = std::getenv("ASAN_OPTIONS");
  options.env.push_back(std::string("ASAN_OPTIONS=") + (asan ? asan : "") + ":quarantine_size_mb=0");
  long bound_kb = 60 * 1024;
#if defined(__SANITIZE_ADDRESS__)
  bound_kb += RunTras({"--version"}, options).max_rss_kb;  // the sanitizer's own shadow and red zones
#endif
  ProcessResult r = RunTras(Join(Join({"diff"}, old_state.Side()), new_state.Side(), {"--rows"}), options);
  EXPECT_EQ(r.exit_code, 1) << r.err;
  EXPECT_NE(TableLine(r.out, "duza").find(Counts(0, 0, 3000, 297000)), std::string::npos);
  EXPECT_LT(r.max_rss_kb, bound_kb) << "a diff of 300,000 rows held " << r.max_rss_kb / 1024 << " MB";
}

// What the command line gets wrong is a usage error (2) that says what to
// give; so is an export that is not there (2: an error, not a change).
TEST(DiffTest, CommandLineMistakesAreErrorsOfTheirOwn) {
  Installation install(BookRows());
  struct Case {
    std::vector<std::string> args;
    const char* says;
  };
  const Case cases[] = {
      {{"diff", "only.sqlite"}, "too few arguments for 'diff'"},
      {{"diff", "a.sqlite", "b.sqlite", "c.sqlite"}, "give two sides, OLD and NEW"},
      {{"diff", "a.sqlite", "lumo", install.path()}, "needs its installation folder and its entity"},
      {Join({"diff", "a.sqlite"}, install.Side(), {"--deleted"}), "leave out --deleted"},
      {Join({"diff", "a.sqlite"}, install.Side(), {"--key", "ksiega"}), "--key takes TABLE=FIELD"},
      {Join({"diff", "a.sqlite"}, install.Side(), {"--key", "ksiega=lp", "--key", "KSIEGA=data"}), "twice"},
      {Join({"diff", "a.sqlite"}, install.Side(), {"--schema", "x"}), "--schema is for a PostgreSQL export"},
      {Join({"diff", "a.sqlite"}, install.Side(), {"--rows", "--format", "tsv"}), "--rows writes JSON Lines"},
      {Join({"diff", "/nonexistent/a.sqlite"}, install.Side()), "there is no export /nonexistent/a.sqlite"},
      {Join(Join({"diff"}, install.Side()), install.Side(), {"--key", "nothing=lp"}), "neither side holds"},
      {Join(Join({"diff"}, install.Side()), install.Side(), {"--key", "ksiega=nope"}), "has no field nope for --key"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.says);
    ProcessResult r = RunTras(c.args);
    EXPECT_EQ(r.exit_code, 2) << r.out << r.err;
    EXPECT_NE((r.out + r.err).find(c.says), std::string::npos) << r.out << r.err;
  }
}

}  // namespace
}  // namespace diff_testing
