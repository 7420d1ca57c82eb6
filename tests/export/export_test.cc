// tras export run as a process into a SQLite file and into the throwaway
// PostgreSQL server of the test run, and read back through the client
// libraries: every table of each sample entity compared with the source
// value by value and type by type, a table of every field type, blank
// values, big numbers, Polish text and deleted rows, damage with and
// without --keep-going, a kill half-way, and the destinations it refuses.
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <set>
#include <thread>

#include <gtest/gtest.h>

#include "tests/cli/tras_process.h"
#include "tests/export/source_oracle.h"
#include "tests/export/target_reader.h"
#include "tests/support/dbf_writer.h"
#include "tests/support/temp_dir.h"

namespace export_testing {
namespace {

namespace fs = std::filesystem;
using dbf_testing::Cell;
using dbf_testing::DbfWriter;
using tras_testing::InChildProcess;
using tras_testing::NoQuarantine;
using tras_testing::ProcessOptions;
using tras_testing::ProcessResult;
using tras_testing::RunTras;
using tras_testing::SanitizerAllowanceKb;

std::string Samples() { return std::string(TRAS_SOURCE_DIR) + "/samples"; }

std::string TestName() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  return std::string(info->test_suite_name()) + "_" + info->name();
}

// Where an entity of the samples goes, with the arguments that name it.
struct SampleEntity {
  std::string source, install, entity;
  std::vector<std::string> extra;  // --drive for fenn
};

std::vector<SampleEntity> SampleEntities() {
  std::string drive = "--drive=C=" + Samples();
  return {
      {"lumo", Samples() + "/LUMO", "firm0001", {}},
      {"lumo", Samples() + "/LUMO", "firm0003", {}},
      {"brix", Samples() + "/BRIX", "HURT01", {}},
      {"brix", Samples() + "/BRIX", "APTEKA", {}},
      {"fenn", "C:\\FENN", "c:\\fenn\\dane\\firma1", {drive}},
      {"fenn", "C:\\FENN", "c:\\fenn\\dane\\firma2", {drive}},
  };
}

std::vector<std::string> Args(std::vector<std::string> args, const std::vector<std::string>& extra) {
  args.insert(args.end(), extra.begin(), extra.end());
  return args;
}

// The real folder of an installation given as the program takes it.
std::string RealInstall(const SampleEntity& e) {
  return e.source == "fenn" ? Samples() + "/FENN" : e.install;
}

// Compares one exported table with its source: the declared type of every
// field's column, then every value, and _recno rising.
void ExpectTableMatchesSource(const TargetTable& target, const SourceTable& source, bool sqlite,
                              const std::string& label) {
  SCOPED_TRACE(label);
  ASSERT_EQ(target.columns.size(), source.names.size() + 1);
  for (std::size_t i = 0; i < source.names.size(); ++i) {
    EXPECT_EQ(target.columns[i], source.names[i]);
    EXPECT_EQ(target.types[i], sqlite ? source.sqlite[i] : source.pg[i]) << target.columns[i];
  }
  EXPECT_EQ(target.columns.back(), "_recno");
  ASSERT_EQ(target.rows.size(), source.rows.size());
  long long last = 0;
  for (std::size_t r = 0; r < source.rows.size(); ++r) {
    for (std::size_t i = 0; i < source.names.size(); ++i) {
      std::string got = target.rows[r][i];
      // A decimal column of SQLite keeps more than 15 digits as TEXT.
      if (sqlite && source.sqlite[i] == "TEXT" && source.rows[r][i].rfind("r:", 0) == 0 && got.rfind("t:", 0) == 0) {
        got = "r:" + NumberText(std::strtod(got.c_str() + 2, nullptr));
      }
      EXPECT_EQ(got, source.rows[r][i]) << "row " << r << " column " << source.names[i];
    }
    long long recno = std::stoll(target.rows[r].back().substr(2));
    EXPECT_GT(recno, last);
    last = recno;
  }
}

// The lines of a command's output, split at tabs, each cell as "t:" text.
Rows TextLines(const std::string& out, bool skip_header) {
  Rows rows;
  std::size_t pos = 0;
  bool first = true;
  while (pos < out.size()) {
    std::size_t end = out.find('\n', pos);
    std::string line = out.substr(pos, end - pos);
    pos = end == std::string::npos ? out.size() : end + 1;
    if (first && skip_header) {
      first = false;
      continue;
    }
    std::vector<std::string> row;
    std::size_t at = 0;
    for (;;) {
      std::size_t tab = line.find('\t', at);
      row.push_back("t:" + line.substr(at, tab - at));
      if (tab == std::string::npos) break;
      at = tab + 1;
    }
    rows.push_back(row);
  }
  return rows;
}

// Typed cells of a catalogue table, shown as the text commands print.
Rows AsText(const Rows& rows) {
  Rows out;
  for (const auto& row : rows) {
    std::vector<std::string> line;
    for (const std::string& cell : row) line.push_back(cell == "null" ? "t:" : "t:" + cell.substr(2));
    out.push_back(line);
  }
  return out;
}

void ExpectEntityArrived(const SampleEntity& e, bool sqlite, const std::string& where) {
  auto table = [&](const std::string& name) {
    return sqlite ? SqliteTable(where, name) : PgTable(where, name);
  };
  TargetTable tables = table("tras_tables");
  ASSERT_FALSE(tables.rows.empty());
  for (const auto& row : tables.rows) {
    std::string file = row[0].substr(2), target = row[1].substr(2);
    EXPECT_EQ(row[8], "t:ok") << file << ": " << row[9];
    if (file.empty()) continue;  // a catalogue table
    fs::path path = fs::path(RealInstall(e)) / file;
    std::string name = path.stem().string();
    ExpectTableMatchesSource(table(target), ReadSource(path.parent_path().string(), name), sqlite,
                             e.entity + " " + file + " -> " + target);
    EXPECT_EQ(row[3], "i:" + std::to_string(ReadSource(path.parent_path().string(), name).rows.size()));
  }
  if (e.source != "fenn") {
    ProcessResult entities = RunTras({"entities", e.source, e.install});
    Rows listed = TextLines(entities.out, false);
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(AsText(table("tras_entities").rows), listed);
    ProcessResult periods = RunTras({"periods", e.source, e.install, e.entity});
    Rows expected = TextLines(periods.out, true);
    Rows got = AsText(table("tras_periods").rows);
    // Flags print as true/false, and arrive as booleans (1/0).
    for (auto& row : got) {
      for (std::size_t i = 6; i < row.size(); ++i) row[i] = row[i] == "t:1" ? "t:true" : "t:false";
    }
    EXPECT_EQ(got, expected);
    TargetTable p = table("tras_periods");
    std::vector<std::string> want = sqlite ? std::vector<std::string>{"TEXT", "INTEGER", "INTEGER", "TEXT", "TEXT",
                                                                      "INTEGER", "INTEGER", "INTEGER"}
                                           : std::vector<std::string>{"text", "bigint", "bigint", "date", "date",
                                                                      "bigint", "boolean", "boolean"};
    EXPECT_EQ(p.types, want);
  }
}

TEST(ExportSamplesTest, EveryTableOfEachSampleEntityArrivesTypedInSqlite) {
  dbf_testing::TempDir dir;
  for (const SampleEntity& e : SampleEntities()) {
    std::string file = dir.File(e.source + "_" + fs::path(e.entity).filename().string() + ".sqlite");
    for (char& c : file) if (c == '\\') c = '_';
    ProcessResult r = RunTras(Args({"export", e.source, e.install, e.entity, file}, e.extra));
    ASSERT_EQ(r.exit_code, 0) << r.err;
    ExpectEntityArrived(e, true, file);
  }
}

TEST(ExportSamplesTest, EveryTableOfEachSampleEntityArrivesTypedInPostgres) {
  for (const SampleEntity& e : SampleEntities()) {
    std::string schema = FreshSchema(TestName() + "_" + e.source + "_" + e.entity);
    ProcessResult r =
        RunTras(Args({"export", e.source, e.install, e.entity, PgConnection(), "--schema", schema}, e.extra));
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_NE(r.err.find("tras_tables"), std::string::npos) << "the summary names every table: " << r.err;
    ExpectEntityArrived(e, false, schema);
  }
}

TEST(ExportSamplesTest, TheSchemaIsTheEntityFolderInLowerCase) {
  std::string schema = "hurt01";
  FreshSchema("x");  // the server is up
  PgQuery("DROP SCHEMA IF EXISTS hurt01 CASCADE");
  ProcessResult r = RunTras({"export", "brix", Samples() + "/BRIX", "HURT01", PgConnection()});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_TRUE(PgSchemaExists(schema));
  EXPECT_EQ(PgQuery("SELECT do_numer FROM hurt01.dok23 ORDER BY _recno"),
            (Rows{{"t:PZ 1/03/2023"}, {"t:WZ 7/02/2024"}}));
  PgQuery("DROP SCHEMA hurt01 CASCADE");
}

TEST(ExportSamplesTest, AllAndPendingExportOneFileOrSchemaPerEntity) {
  dbf_testing::TempDir dir;
  ProcessResult r = RunTras({"export", "lumo", Samples() + "/LUMO", "--pending", dir.File("out")});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  std::set<std::string> files;
  for (const auto& entry : fs::directory_iterator(dir.File("out"))) files.insert(entry.path().filename().string());
  EXPECT_EQ(files, (std::set<std::string>{"firm0001.sqlite", "firm0003.sqlite"}));

  // Once one of the files exists, a run without --replace writes none.
  fs::remove(dir.File("out/firm0001.sqlite"));
  std::string kept = dbf_testing::ReadFile(dir.File("out/firm0003.sqlite"));
  r = RunTras({"export", "lumo", Samples() + "/LUMO", "--pending", dir.File("out")});
  EXPECT_EQ(r.exit_code, 2);
  EXPECT_NE(r.err.find("nothing was exported"), std::string::npos) << r.err;
  EXPECT_FALSE(fs::exists(dir.File("out/firm0001.sqlite")));
  EXPECT_TRUE(dbf_testing::ReadFile(dir.File("out/firm0003.sqlite")) == kept);

  for (const char* s : {"firma1", "firma2", "dbfs"}) PgQuery(std::string("DROP SCHEMA IF EXISTS ") + s + " CASCADE");
  PgQuery("CREATE SCHEMA firma2");
  r = RunTras({"export", "fenn", "C:\\FENN", "--all", PgConnection(), "--drive=C=" + Samples()});
  EXPECT_EQ(r.exit_code, 2);
  EXPECT_FALSE(PgSchemaExists("firma1")) << "nothing is exported while one schema stands in the way";
  r = RunTras({"export", "fenn", "C:\\FENN", "--all", PgConnection(), "--drive=C=" + Samples(), "--replace"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  for (const char* s : {"firma1", "firma2", "dbfs"}) {
    EXPECT_TRUE(PgSchemaExists(s)) << s;
    PgQuery(std::string("DROP SCHEMA IF EXISTS ") + s + " CASCADE");
  }
}

// An installation of source 1 with one entity, FIRM0001, whose folder holds
// the tables a test adds.
struct Install {
  dbf_testing::TempDir dir;
  Install() {
    DbfWriter podmioty;
    podmioty.Field(dbf_testing::NumField("SYMBOL", 4)).Field(dbf_testing::CharField("NAZWA", 50));
    podmioty.Record({1, "Zakład Próbny Łódź"});
    podmioty.WriteTo(dir.Sub("DBFS"), "PODMIOTY", dbf_testing::NameCase::kUpper);
    DbfWriter months;
    months.Field(dbf_testing::NumField("ROK", 2)).Field(dbf_testing::NumField("MIESIAC", 2));
    months.Field(dbf_testing::LogicalField("MBLOKADA"));
    months.Record({24, 1, true});
    months.WriteTo(Entity(), "MIESIACE", dbf_testing::NameCase::kUpper);
  }
  std::string path() const { return dir.path(); }
  std::string Entity() const { return dir.Sub("DBFS/FIRM0001"); }
};

// Every field type, with Polish text, numbers of more digits than a double
// holds, blank values and a deleted record.
DbfWriter EveryType() {
  DbfWriter w;
  w.Field(dbf_testing::CharField("TEKST", 24))
      .Field(dbf_testing::NumField("ILE", 5))
      .Field(dbf_testing::NumField("DUZA", 18))
      .Field(dbf_testing::NumField("OGROMNA", 20))
      .Field(dbf_testing::NumField("KWOTA", 12, 2))
      .Field(dbf_testing::NumField("DOKLADNA", 22, 4))
      .Field(dbf_testing::FloatField("ULAMEK", 10, 3))
      .Field(dbf_testing::DateField("DZIEN"))
      .Field(dbf_testing::LogicalField("TAK"))
      .Field(dbf_testing::MemoField("NOTATKA"))
      .Field(dbf_testing::GeneralField("OBIEKT"));
  w.Record({"Żółć gęślą jaźń", 42, Cell::Raw("999999999999999999"), Cell::Raw("12345678901234567890"),
            Cell::Raw("-4520.50"), Cell::Raw("123456789012345.6789"), Cell::Raw("-0.125"), Cell::Date(2024, 2, 29),
            true, "Zapłacono\nprzelewem\t\"pilne\" \\ koniec", Cell::Binary(std::string("\x00\x01\xff\\", 4))});
  w.Deleted({"Usunięty", 1, Cell::Blank(), Cell::Blank(), Cell::Blank(), Cell::Blank(), Cell::Blank(),
             Cell::Blank(), false, Cell::Blank(), Cell::Blank()});
  w.Record({Cell::Blank(), Cell::Blank(), Cell::Blank(), Cell::Blank(), Cell::Blank(), Cell::Blank(), Cell::Blank(),
            Cell::Blank(), Cell::Raw("?"), Cell::Blank(), Cell::Blank()});
  return w;
}

const std::vector<std::string> kEveryTypeColumns = {"tekst",    "ile",    "duza",  "ogromna", "kwota",   "dokladna",
                                                    "ulamek",   "dzien",  "tak",   "notatka", "obiekt",  "_recno"};

TEST(ExportTypesTest, EveryFieldTypeArrivesWithEveryDigitInSqlite) {
  Install install;
  EveryType().WriteTo(install.Entity(), "WSZYSTKO", dbf_testing::NameCase::kUpper);
  std::string file = install.dir.File("out.sqlite");
  ProcessResult r = RunTras({"export", "lumo", install.path(), "firm0001", file});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  TargetTable t = SqliteTable(file, "wszystko");
  EXPECT_EQ(t.columns, kEveryTypeColumns);
  EXPECT_EQ(t.types, (std::vector<std::string>{"TEXT", "INTEGER", "INTEGER", "TEXT", "REAL", "TEXT", "REAL", "TEXT",
                                               "INTEGER", "TEXT", "BLOB", "INTEGER"}));
  EXPECT_EQ(t.rows, (Rows{{"t:Żółć gęślą jaźń", "i:42", "i:999999999999999999", "t:12345678901234567890", "r:-4520.5",
                           "t:123456789012345.6789", "r:-0.125", "t:2024-02-29", "i:1",
                           "t:Zapłacono\nprzelewem\t\"pilne\" \\ koniec", "b:0001ff5c", "i:1"},
                          {"t:", "null", "null", "null", "null", "null", "null", "null", "null", "null", "null",
                           "i:3"}}));
  EXPECT_EQ(SqliteQuery(file, "SELECT rows, deleted_left_out, status FROM tras_tables WHERE target_table = 'wszystko'"),
            (Rows{{"i:2", "i:1", "t:ok"}}));
}

TEST(ExportTypesTest, EveryFieldTypeArrivesWithEveryDigitInPostgres) {
  Install install;
  EveryType().WriteTo(install.Entity(), "WSZYSTKO", dbf_testing::NameCase::kUpper);
  std::string schema = FreshSchema(TestName());
  ProcessResult r = RunTras({"export", "lumo", install.path(), "firm0001", PgConnection(), "--schema", schema});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  TargetTable t = PgTable(schema, "wszystko");
  EXPECT_EQ(t.columns, kEveryTypeColumns);
  EXPECT_EQ(t.types, (std::vector<std::string>{"text", "bigint", "bigint", "numeric(20,0)", "numeric(12,2)",
                                               "numeric(22,4)", "numeric(10,3)", "date", "boolean", "text", "bytea",
                                               "bigint"}));
  // Numbers as PostgreSQL prints them, every digit kept.
  EXPECT_EQ(PgQuery("SELECT tekst, ile, duza, ogromna::text, kwota::text, dokladna::text, ulamek::text, dzien::text, "
                    "tak, notatka, obiekt, _recno FROM " + schema + ".wszystko ORDER BY _recno"),
            (Rows{{"t:Żółć gęślą jaźń", "i:42", "i:999999999999999999", "t:12345678901234567890", "t:-4520.50",
                   "t:123456789012345.6789", "t:-0.125", "t:2024-02-29", "i:1",
                   "t:Zapłacono\nprzelewem\t\"pilne\" \\ koniec", "b:0001ff5c", "i:1"},
                  {"t:", "null", "null", "null", "null", "null", "null", "null", "null", "null", "null", "i:3"}}));
}

TEST(ExportTypesTest, NumbersKeepTheirValueAcrossTheGroupsOfFourDigits) {
  // PostgreSQL's numeric counts in groups of four digits around the point.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"0", "0.0000"},          {"-0.0000", "0.0000"},     {"0.0001", "0.0001"},     {"10000", "10000.0000"},
      {"9999.9999", "9999.9999"}, {"-1.5", "-1.5000"},      {"12345678.9", "12345678.9000"},
      {".5", "0.5000"},         {"-0.0100", "-0.0100"}};
  Install install;
  DbfWriter w;
  w.Field(dbf_testing::NumField("LICZBA", 14, 4));
  for (const auto& c : cases) w.Record({Cell::Raw(c.first)});
  w.WriteTo(install.Entity(), "LICZBY", dbf_testing::NameCase::kUpper);
  std::string schema = FreshSchema(TestName());
  ProcessResult r = RunTras({"export", "lumo", install.path(), "firm0001", PgConnection(), "--schema", schema});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  Rows expected;
  for (const auto& c : cases) expected.push_back({"t:" + c.second});
  EXPECT_EQ(PgQuery("SELECT liczba::text FROM " + schema + ".liczby ORDER BY _recno"), expected);
}



TEST(ExportTypesTest, DeletedRowsArriveWithTheirMarkWhenAskedFor) {
  Install install;
  EveryType().WriteTo(install.Entity(), "WSZYSTKO", dbf_testing::NameCase::kUpper);
  std::string file = install.dir.File("out.sqlite");
  ProcessResult r = RunTras({"export", "lumo", install.path(), "firm0001", file, "--deleted"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(SqliteQuery(file, "SELECT tekst, _recno, _deleted FROM wszystko ORDER BY _recno"),
            (Rows{{"t:Żółć gęślą jaźń", "i:1", "i:0"}, {"t:Usunięty", "i:2", "i:1"}, {"t:", "i:3", "i:0"}}));
  EXPECT_EQ(SqliteQuery(file, "SELECT rows, deleted_left_out FROM tras_tables WHERE target_table = 'wszystko'"),
            (Rows{{"i:3", "i:0"}}));
  std::string schema = FreshSchema(TestName());
  r = RunTras({"export", "lumo", install.path(), "firm0001", PgConnection(), "--schema", schema, "--deleted"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(PgQuery("SELECT tekst, _recno, _deleted FROM " + schema + ".wszystko ORDER BY _recno"),
            (Rows{{"t:Żółć gęślą jaźń", "i:1", "i:0"}, {"t:Usunięty", "i:2", "i:1"}, {"t:", "i:3", "i:0"}}));
}

// A table whose third record points past the end of its memo file: the
// reader fails there, after two good rows.
void WriteDamaged(const std::string& folder) {
  DbfWriter w;
  w.Field(dbf_testing::NumField("NR", 3)).Field(dbf_testing::MemoField("OPIS"));
  for (int i = 1; i <= 4; ++i) w.Record({i, "opis " + std::to_string(i)});
  std::string dbf = w.Bytes();
  dbf_testing::PutBytes(&dbf, w.FieldOffset(2, 1), "     99999");
  dbf_testing::WriteFile(folder + "/USZKODZ.DBF", dbf);
  dbf_testing::WriteFile(folder + "/USZKODZ.FPT", w.MemoBytes());
}

TEST(ExportDamageTest, WithoutKeepGoingADamagedTableLeavesTheDestinationAsItWas) {
  Install install;
  WriteDamaged(install.Entity());
  std::string file = install.dir.File("out.sqlite");
  ProcessResult r = RunTras({"export", "lumo", install.path(), "firm0001", file});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_NE(r.err.find("uszkodz"), std::string::npos) << r.err;
  EXPECT_FALSE(fs::exists(file));
  EXPECT_EQ(std::distance(fs::directory_iterator(install.path()), fs::directory_iterator()), 1)
      << "no temporary file stays behind";

  std::string schema = FreshSchema(TestName());
  r = RunTras({"export", "lumo", install.path(), "firm0001", PgConnection(), "--schema", schema});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_FALSE(PgSchemaExists(schema));
}

TEST(ExportDamageTest, WithKeepGoingTheRowsBeforeTheDamageArriveAndTheTableIsRecordedFailed) {
  Install install;
  WriteDamaged(install.Entity());
  std::string file = install.dir.File("out.sqlite");
  ProcessResult r = RunTras({"export", "lumo", install.path(), "firm0001", file, "--keep-going"});
  EXPECT_EQ(r.exit_code, 1) << "not every table arrived whole";
  EXPECT_NE(r.err.find("failed"), std::string::npos) << r.err;
  EXPECT_EQ(SqliteQuery(file, "SELECT nr, opis FROM uszkodz ORDER BY _recno"),
            (Rows{{"i:1", "t:opis 1"}, {"i:2", "t:opis 2"}}));
  Rows status = SqliteQuery(file, "SELECT target_table, rows, status FROM tras_tables WHERE source_file <> '' "
                                  "ORDER BY target_table");
  EXPECT_EQ(status, (Rows{{"t:common_podmioty", "i:1", "t:ok"},
                          {"t:miesiace", "i:1", "t:ok"},
                          {"t:uszkodz", "i:2", "t:failed"}}));
  Rows error = SqliteQuery(file, "SELECT error FROM tras_tables WHERE target_table = 'uszkodz'");
  ASSERT_EQ(error.size(), 1u);
  EXPECT_NE(error[0][0].find("USZKODZ"), std::string::npos) << error[0][0];

  std::string schema = FreshSchema(TestName());
  r = RunTras({"export", "lumo", install.path(), "firm0001", PgConnection(), "--schema", schema, "--keep-going"});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(PgQuery("SELECT nr, opis FROM " + schema + ".uszkodz ORDER BY _recno"),
            (Rows{{"i:1", "t:opis 1"}, {"i:2", "t:opis 2"}}));
  EXPECT_EQ(PgQuery("SELECT target_table, rows, status FROM " + schema +
                    ".tras_tables WHERE source_file <> '' ORDER BY target_table"),
            status);
}

// Records written after the header's count are no part of what the engine
// reads: an export that left them behind would look whole.
TEST(ExportDamageTest, RecordsBeyondTheHeadersCountMakeTheTableFail) {
  Install install;
  DbfWriter w;
  w.Field(dbf_testing::NumField("NR", 3));
  for (int i = 1; i <= 4; ++i) w.Record({i});
  std::string dbf = w.Bytes();
  dbf_testing::PutBytes(&dbf, 4, std::string("\x02\x00\x00\x00", 4));
  dbf_testing::WriteFile(install.Entity() + "/NADMIAR.DBF", dbf);
  std::string file = install.dir.File("out.sqlite");
  ProcessResult r = RunTras({"export", "lumo", install.path(), "firm0001", file});
  EXPECT_EQ(r.exit_code, 1) << r.err;
  EXPECT_FALSE(fs::exists(file));

  r = RunTras({"export", "lumo", install.path(), "firm0001", file, "--keep-going"});
  EXPECT_EQ(r.exit_code, 1) << r.err;
  EXPECT_EQ(SqliteQuery(file, "SELECT nr FROM nadmiar ORDER BY _recno"), (Rows{{"i:1"}, {"i:2"}}));
  Rows status = SqliteQuery(file, "SELECT rows, status, error FROM tras_tables WHERE target_table = 'nadmiar'");
  ASSERT_EQ(status.size(), 1u);
  EXPECT_EQ(status[0][0], "i:2");
  EXPECT_EQ(status[0][1], "t:failed");
  EXPECT_NE(status[0][2].find("not exported"), std::string::npos) << status[0][2];
}

TEST(ExportDamageTest, SalvagedValuesArriveAsNullAndAreCountedPerTable) {
  Install install;
  for (const char* name : {"KSIEGA.DBF", "NOTATKI.DBF"}) {
    fs::copy_file(Samples() + "/DAMAGED/" + name, install.Entity() + "/" + name);
  }
  std::string file = install.dir.File("out.sqlite");
  ProcessResult r = RunTras({"export", "lumo", install.path(), "firm0001", file});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_FALSE(fs::exists(file));

  r = RunTras({"export", "lumo", install.path(), "firm0001", file, "--bad-values", "null", "--missing-memo", "null"});
  EXPECT_EQ(r.exit_code, 1) << "values salvaged as null are no clean export";
  EXPECT_NE(r.err.find("4 values could not be read"), std::string::npos) << r.err;
  EXPECT_EQ(SqliteQuery(file, "SELECT target_table, rows, salvaged_values, status FROM tras_tables "
                              "WHERE target_table IN ('ksiega', 'notatki') ORDER BY 1"),
            (Rows{{"t:ksiega", "i:3", "i:3", "t:salvaged"}, {"t:notatki", "i:2", "i:1", "t:salvaged"}}));
  EXPECT_EQ(SqliteQuery(file, "SELECT data, przychod, zaplacono FROM ksiega ORDER BY _recno"),
            (Rows{{"t:2024-01-05", "r:12300", "i:1"}, {"null", "r:4520.5", "i:0"}, {"t:2024-02-29", "null", "null"}}));

  std::string schema = FreshSchema(TestName());
  r = RunTras({"export", "lumo", install.path(), "firm0001", PgConnection(), "--schema", schema, "--bad-values", "null",
               "--missing-memo", "null"});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(PgQuery("SELECT target_table, rows, salvaged_values, status FROM " + schema +
                    ".tras_tables WHERE target_table IN ('ksiega', 'notatki') ORDER BY 1"),
            (Rows{{"t:ksiega", "i:3", "i:3", "t:salvaged"}, {"t:notatki", "i:2", "i:1", "t:salvaged"}}));
}

TEST(ExportDamageTest, TheCodePageOfEachTableIsRecordedWithWhetherItWasGuessed) {
  dbf_testing::TempDir dir;
  std::string file = dir.File("out.sqlite");
  ProcessResult r = RunTras({"export", "lumo", Samples() + "/LUMO", "firm0001", file});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  // KSIEGA has no code-page mark: its page is told from its text.
  EXPECT_EQ(SqliteQuery(file, "SELECT target_table, code_page, code_page_guessed FROM tras_tables "
                              "WHERE source_file <> '' ORDER BY 1"),
            (Rows{{"t:common_podmioty", "i:852", "i:0"}, {"t:ksiega", "i:852", "i:1"}, {"t:miesiace", "i:852", "i:0"}}));
}

TEST(ExportDestinationTest, AnExistingFileOrSchemaIsReplacedOnlyWithReplace) {
  Install install;
  std::string file = install.dir.WriteFile("out.sqlite", "not a database");
  ProcessResult r = RunTras({"export", "lumo", install.path(), "firm0001", file});
  EXPECT_EQ(r.exit_code, 2);
  EXPECT_NE(r.err.find("--replace"), std::string::npos) << r.err;
  EXPECT_EQ(dbf_testing::ReadFile(file), "not a database");
  r = RunTras({"export", "lumo", install.path(), "firm0001", "sqlite:" + file, "--replace"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(SqliteQuery(file, "SELECT count(*) FROM miesiace"), (Rows{{"i:1"}}));

  std::string schema = FreshSchema(TestName());
  PgQuery("CREATE SCHEMA " + schema + "; CREATE TABLE " + schema + ".old (x int)");
  r = RunTras({"export", "lumo", install.path(), "firm0001", PgConnection(), "--schema", schema});
  EXPECT_EQ(r.exit_code, 2);
  EXPECT_EQ(PgQuery("SELECT count(*) FROM pg_tables WHERE schemaname = '" + schema + "'"), (Rows{{"i:1"}}));
  r = RunTras({"export", "lumo", install.path(), "firm0001", PgConnection(), "--schema", schema, "--replace"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(PgQuery("SELECT tablename FROM pg_tables WHERE schemaname = '" + schema + "' ORDER BY 1"),
            (Rows{{"t:common_podmioty"}, {"t:miesiace"}, {"t:tras_entities"}, {"t:tras_export"}, {"t:tras_periods"},
                  {"t:tras_salvaged"}, {"t:tras_tables"}}));
}

TEST(ExportDestinationTest, APasswordOnTheCommandLineIsRefused) {
  Install install;
  for (const std::string& dest : {PgConnection() + " password=geheim",
                                  std::string("postgresql://tras:geheim@localhost/postgres"),
                                  std::string("postgres://tras@localhost/postgres?password=geheim"),
                                  PgConnection() + " sslpassword=geheim"}) {
    ProcessResult r = RunTras({"export", "lumo", install.path(), "firm0001", dest});
    EXPECT_EQ(r.exit_code, 2) << dest;
    EXPECT_NE(r.err.find("PGPASSWORD"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("geheim"), std::string::npos) << "the password is not repeated: " << r.err;
  }
}

TEST(ExportDestinationTest, TwoEntitiesOfOneNameAreNotExportedOverEachOther) {
  // Source 2 names each entity's folder in its entity table, so two may
  // differ in case only: as files or schemas they would be one.
  dbf_testing::TempDir dir;
  DbfWriter podmioty;
  podmioty.Field(dbf_testing::CharField("PO_NAZWAK", 8)).Field(dbf_testing::CharField("PO_NAZWA", 60));
  podmioty.Record({"FIRMA", "Pierwsza"}).Record({"firma", "Druga"});
  podmioty.WriteTo(dir.Sub("BRIX/DBFS"), "PODMIOTY", dbf_testing::NameCase::kUpper);
  dir.Sub("BRIX/DBFS/FIRMA");
  dir.Sub("BRIX/DBFS/firma");
  ProcessResult r = RunTras({"export", "brix", dir.File("BRIX"), "--all", dir.File("out")});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_NE(r.err.find("would both be exported as " + dir.File("out/firma.sqlite")), std::string::npos) << r.err;
  EXPECT_FALSE(fs::exists(dir.File("out")));
}

TEST(ExportDamageTest, AnEntityWithoutItsFolderIsNoWholeExport) {
  Install install;
  DbfWriter podmioty;
  podmioty.Field(dbf_testing::NumField("SYMBOL", 4)).Field(dbf_testing::CharField("NAZWA", 50));
  podmioty.Record({1, "Zakład Próbny Łódź"}).Record({2, "Bez folderu"});
  podmioty.WriteTo(install.dir.Sub("DBFS"), "PODMIOTY", dbf_testing::NameCase::kUpper);
  std::string out = install.dir.File("out");
  // Without --keep-going it is not exported, and the others are.
  ProcessResult r = RunTras({"export", "lumo", install.path(), "--all", out});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_NE(r.err.find("has no folder"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("2 entities: 1 exported, 0 skipped, 1 failed"), std::string::npos) << r.err;
  EXPECT_TRUE(fs::exists(out + "/firm0001.sqlite"));
  EXPECT_FALSE(fs::exists(out + "/firm0002.sqlite"));
  // With it, its export holds what there is, and says what is missing.
  r = RunTras({"export", "lumo", install.path(), "--all", out, "--keep-going", "--replace"});
  EXPECT_EQ(r.exit_code, 1) << "not every entity arrived";
  ASSERT_TRUE(fs::exists(out + "/firm0002.sqlite"));
  Rows failed = SqliteQuery(out + "/firm0002.sqlite", "SELECT status, error FROM tras_tables WHERE target_table IS NULL");
  ASSERT_EQ(failed.size(), 1u);
  EXPECT_EQ(failed[0][0], "t:failed");
  EXPECT_NE(failed[0][1].find("has no folder"), std::string::npos) << failed[0][1];
  EXPECT_EQ(SqliteQuery(out + "/firm0002.sqlite", "SELECT whole FROM tras_export"), (Rows{{"i:0"}}));
  EXPECT_EQ(SqliteQuery(out + "/firm0002.sqlite", "SELECT status FROM tras_entities WHERE folder = 'firm0002'"),
            (Rows{{"t:missing"}}));
}

TEST(ExportDestinationTest, WrongCommandLinesSayWhatToType) {
  Install install;
  struct Case {
    std::vector<std::string> args;
    std::string says;
  };
  std::vector<Case> cases = {
      {{"export", "lumo", install.path(), "firm0001", install.dir.File("x.sqlite"), "--schema", "s"}, "--schema is for PostgreSQL"},
      {{"export", "lumo", install.path(), "--all", "--pending", install.dir.File("x")}, "one of --all and --pending"},
      {{"export", "lumo", install.path(), "firm0001", install.dir.File("x"), "--all"}, "give no entity"},
      {{"export", "fenn", "C:\\FENN", "--pending", install.dir.File("x")}, "--pending is for lumo and brix"},
  };
  for (const Case& c : cases) {
    ProcessResult r = RunTras(c.args);
    EXPECT_EQ(r.exit_code, 2) << r.err;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
  }
}

// A table large enough that an export of it takes a while.
void WriteLarge(const std::string& folder, int rows) {
  dbf_testing::TableSpec layout;
  layout.fields = {dbf_testing::NumField("NR", 9), dbf_testing::CharField("OPIS", 60), dbf_testing::NumField("KWOTA", 12, 2),
                  dbf_testing::DateField("DZIEN")};
  dbf_testing::DbfStreamWriter w(layout, folder, "DUZA", dbf_testing::NameCase::kUpper);
  for (int i = 0; i < rows; ++i) {
    w.Add({i, "Pozycja księgowa numer " + std::to_string(i), i / 100.0, Cell::Date(2024, 1 + i % 12, 1 + i % 28)});
  }
  w.Finish();
}

// Runs tras through /bin/sh with `prelude` before it (a trap, a ulimit),
// with its output thrown away, sends it each of `signals` once `started`
// says that the export is under way, and waits for its end. caught: whether
// it was under way before it finished.
struct Signalled {
  bool caught = false;
  int status = 0;  // as waitpid gives it
};
Signalled SignalHalfWay(const std::string& prelude, const std::vector<std::string>& args,
                        const std::function<bool()>& started, const std::vector<int>& signals) {
  pid_t pid = fork();
  if (pid == 0) {
    int null_fd = open("/dev/null", O_RDWR);
    dup2(null_fd, 0);
    dup2(null_fd, 1);
    dup2(null_fd, 2);
    const std::string script = prelude + "; exec \"$0\" \"$@\"";
    std::vector<char*> argv = {const_cast<char*>("/bin/sh"), const_cast<char*>("-c"), const_cast<char*>(script.c_str()),
                               const_cast<char*>(TRAS_BINARY)};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv("/bin/sh", argv.data());
    _exit(127);
  }
  Signalled result;
  for (int i = 0; i < 6000; ++i) {
    if (waitpid(pid, &result.status, WNOHANG) == pid) return result;  // finished before it was caught
    if (started()) {
      result.caught = true;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  for (int signal_number : signals) kill(pid, signal_number);
  waitpid(pid, &result.status, 0);
  return result;
}

// Starts tras and kills it (SIGKILL) once `started` says the export is
// under way; returns whether it was caught before it finished.
bool KillHalfWay(const std::vector<std::string>& args, const std::function<bool()>& started, int signal_number = SIGKILL) {
  Signalled r = SignalHalfWay(":", args, started, {signal_number});
  return r.caught && WIFSIGNALED(r.status);
}

// Whether a temporary file of the export into out.sqlite stands in folder.
bool TemporaryFileIn(const std::string& folder) {
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (entry.path().filename().string().rfind(".out.sqlite.tras-", 0) == 0) return true;
  }
  return false;
}

// Once the temporary file of the export into out.sqlite has grown, the
// export is half-way.
std::function<bool()> HalfWayInto(const std::string& folder) {
  return [folder] {
    for (const auto& entry : fs::directory_iterator(folder)) {
      std::string name = entry.path().filename().string();
      std::error_code error;
      if (name.rfind(".out.sqlite.tras-", 0) == 0 && fs::file_size(entry.path(), error) > 4 * 1024 * 1024) return true;
    }
    return false;
  };
}

// A memo of V bytes: an export peaks at no more than 64 MB plus twice V,
// measured from the child process, into SQLite and into PostgreSQL alike,
// and the memo arrives whole.
TEST(ExportMemoryTest, ThePeakIsBoundedByTheLargestValue) {
  constexpr std::size_t kLarge = 64u << 20;
  Install install;
  ASSERT_TRUE(InChildProcess([&] {
    dbf_testing::TableSpec layout;
    layout.fields = {dbf_testing::NumField("NR", 6), dbf_testing::MemoField("UWAGI")};
    dbf_testing::DbfStreamWriter w(layout, install.Entity(), "DUZA", dbf_testing::NameCase::kUpper);
    std::string memo;
    while (memo.size() < kLarge) memo += "Uwagi do faktury numer " + std::to_string(memo.size()) + ". ";
    memo.resize(kLarge);
    w.Add({1, Cell(memo)});
    w.Finish();
  }));
  ProcessOptions options;
  options.env.push_back(NoQuarantine());
  const long own_kb = 64 * 1024 + 2 * static_cast<long>(kLarge / 1024);
  const long bound_kb = own_kb + SanitizerAllowanceKb(own_kb);
  const std::string file = install.dir.File("out.sqlite");
  const std::string schema = FreshSchema(TestName());
  for (const std::string& dest : {file, PgConnection()}) {
    std::vector<std::string> args = {"export", "lumo", install.path(), "firm0001", dest};
    if (dest != file) args.insert(args.end(), {"--schema", schema});
    ProcessResult r = RunTras(args, options);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_LT(r.max_rss_kb, bound_kb) << dest;
  }
  EXPECT_EQ(SqliteQuery(file, "SELECT nr, length(uwagi) FROM duza"), (Rows{{"i:1", "i:" + std::to_string(kLarge)}}));
  EXPECT_EQ(PgQuery("SELECT nr, length(uwagi) FROM " + schema + ".duza"), (Rows{{"i:1", "i:" + std::to_string(kLarge)}}));
}

TEST(ExportAtomicTest, AKillHalfWayLeavesTheOldSqliteFileWhole) {
  Install install;
  WriteLarge(install.Entity(), 400000);
  std::string file = install.dir.File("out.sqlite");
  ProcessResult r = RunTras({"export", "lumo", install.path(), "firm0001", file});
  ASSERT_EQ(r.exit_code, 0) << r.err;
#if !defined(__SANITIZE_ADDRESS__)
  // (The sanitizer's own bookkeeping holds far more.)
  EXPECT_LT(r.max_rss_kb, 64 * 1024) << "memory stays flat";
#endif
  std::string before = dbf_testing::ReadFile(file);
  // Once the temporary file has grown, the export is half-way.
  auto started = [&] {
    for (const auto& entry : fs::directory_iterator(install.path())) {
      std::string name = entry.path().filename().string();
      if (name.rfind(".out.sqlite.tras-", 0) == 0 && fs::file_size(entry.path()) > 4 * 1024 * 1024) return true;
    }
    return false;
  };
  ASSERT_TRUE(KillHalfWay({"export", "lumo", install.path(), "firm0001", file, "--replace"}, started));
  EXPECT_TRUE(dbf_testing::ReadFile(file) == before) << "the old file is unchanged";
  EXPECT_EQ(SqliteQuery(file, "SELECT count(*) FROM duza"), (Rows{{"i:400000"}}));

  // Ctrl-C or a plain kill: the same, and the temporary file goes too.
  for (int signal_number : {SIGINT, SIGTERM}) {
    for (const auto& entry : fs::directory_iterator(install.path())) {
      if (entry.path().filename().string().rfind(".out.sqlite.tras-", 0) == 0) fs::remove(entry.path());
    }
    ASSERT_TRUE(KillHalfWay({"export", "lumo", install.path(), "firm0001", file, "--replace"}, started, signal_number));
    EXPECT_TRUE(dbf_testing::ReadFile(file) == before);
    for (const auto& entry : fs::directory_iterator(install.path())) {
      EXPECT_NE(entry.path().filename().string().rfind(".out.sqlite.tras-", 0), 0u) << "signal " << signal_number;
    }
  }
}

TEST(ExportAtomicTest, AFullDiskHalfWayLeavesTheOldSqliteFileWhole) {
  Install install;
  WriteLarge(install.Entity(), 400000);
  std::string file = install.dir.WriteFile("out.sqlite", "the old export");
  // The disk fills up once the export has written 4 MB: a file size limit,
  // with the signal it sends ignored, so that writes fail as on a full disk.
  for (bool keep_going : {false, true}) {
    std::vector<std::string> args = {"-c", "trap '' XFSZ; ulimit -f 8192; exec \"$0\" \"$@\"", TRAS_BINARY,
                                     "export", "lumo", install.path(), "firm0001", file, "--replace"};
    if (keep_going) args.push_back("--keep-going");
    ProcessResult r = tras_testing::RunProcess("/bin/sh", args);
    EXPECT_EQ(r.exit_code, 1) << r.err;
    EXPECT_NE(r.err.find("failed"), std::string::npos) << r.err;
    EXPECT_EQ(dbf_testing::ReadFile(file), "the old export");
    for (const auto& entry : fs::directory_iterator(install.path())) {
      EXPECT_EQ(entry.path().filename().string().find(".out.sqlite.tras-"), std::string::npos)
          << "the temporary file is removed";
    }
  }
}

TEST(ExportAtomicTest, AKillHalfWayLeavesThePostgresSchemaAsItWas) {
  Install install;
  WriteLarge(install.Entity(), 400000);
  std::string schema = FreshSchema(TestName());
  auto copying = [&] {
    Rows rows = PgQuery("SELECT count(*) FROM pg_stat_activity WHERE query LIKE 'COPY%'");
    return rows[0][0] != "i:0";
  };
  ASSERT_TRUE(KillHalfWay({"export", "lumo", install.path(), "firm0001", PgConnection(), "--schema", schema}, copying));
  // The server notices the lost connection and rolls back.
  for (int i = 0; i < 500 && PgSchemaExists(schema); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_FALSE(PgSchemaExists(schema));

  PgQuery("CREATE SCHEMA " + schema + "; CREATE TABLE " + schema + ".old (x int); INSERT INTO " + schema +
          ".old VALUES (7)");
  ASSERT_TRUE(KillHalfWay({"export", "lumo", install.path(), "firm0001", PgConnection(), "--schema", schema, "--replace"},
                          copying));
  // The old schema comes back whole once the server has rolled back.
  Rows old;
  for (int i = 0; i < 500; ++i) {
    old = PgQuery("SELECT tablename FROM pg_tables WHERE schemaname = '" + schema + "' ORDER BY 1");
    if (old == Rows{{"t:old"}}) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(old, (Rows{{"t:old"}}));
  EXPECT_EQ(PgQuery("SELECT x FROM " + schema + ".old"), (Rows{{"i:7"}}));
}

// What stands at a path, as the tests compare it: its kind without following
// a last link, and where a link points.
std::string EntryAt(const std::string& path) {
  struct stat st {};
  if (lstat(path.c_str(), &st) != 0) return "missing";
  if (S_ISLNK(st.st_mode)) return "link to " + fs::read_symlink(path).string();
  if (S_ISREG(st.st_mode)) return "file: " + dbf_testing::ReadFile(path);
  if (S_ISDIR(st.st_mode)) return "folder";
  if (S_ISFIFO(st.st_mode)) return "fifo";
  if (S_ISSOCK(st.st_mode)) return "socket";
  if (S_ISCHR(st.st_mode)) return "character device";
  return "other";
}

// A Unix socket bound at path, for as long as the object lives.
struct BoundSocket {
  int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  explicit BoundSocket(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    path.copy(address.sun_path, sizeof address.sun_path - 1);
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) ADD_FAILURE() << "bind " << path;
  }
  ~BoundSocket() { close(fd); }
};

// DEST is looked at without following a last link, before the installation
// is read (here it does not even exist): anything but a regular file is
// refused with what it is, with --replace too, and stays as it was.
TEST(ExportDestinationTest, ADestThatIsNoRegularFileIsRefusedBeforeAnythingIsRead) {
  dbf_testing::TempDir dir;
  const std::string target = dir.WriteFile("target.sqlite", "someone's file");
  dir.Sub("folder");
  ASSERT_EQ(symlink(target.c_str(), dir.File("link.sqlite").c_str()), 0);
  ASSERT_EQ(symlink(dir.File("nowhere").c_str(), dir.File("dangling.sqlite").c_str()), 0);
  ASSERT_EQ(symlink(dir.File("folder").c_str(), dir.File("folder-link").c_str()), 0);
  ASSERT_EQ(mkfifo(dir.File("fifo.sqlite").c_str(), 0600), 0);
  BoundSocket socket_entry(dir.File("socket.sqlite"));
  const std::pair<std::string, std::string> cases[] = {
      {dir.File("link.sqlite"), "is a symbolic link, which"},
      {dir.File("dangling.sqlite"), "is a symbolic link to nothing (a dangling link)"},
      {dir.File("folder-link"), "is a symbolic link, which"},
      {dir.File("fifo.sqlite"), "is a FIFO (named pipe), not a regular file"},
      {dir.File("socket.sqlite"), "is a socket, not a regular file"},
      {"/dev/null", "is a character device, not a regular file"},
      {dir.File("folder"), "is a folder"},
  };
  for (const auto& [dest, says] : cases) {
    for (bool replace : {false, true}) {
      SCOPED_TRACE(dest + (replace ? " --replace" : ""));
      const std::string before = EntryAt(dest);
      std::vector<std::string> args = {"export", "lumo", dir.File("NO-SUCH-INSTALL"), "firm0001", "sqlite:" + dest};
      if (replace) args.push_back("--replace");
      ProcessResult r = RunTras(args);
      EXPECT_EQ(r.exit_code, 2) << r.err;
      EXPECT_NE(r.err.find(dest + " " + says), std::string::npos) << r.err;
      EXPECT_EQ(r.err.find("NO-SUCH-INSTALL"), std::string::npos) << "nothing was read first: " << r.err;
      EXPECT_EQ(EntryAt(dest), before);
    }
  }
  EXPECT_EQ(EntryAt(target), "file: someone's file");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 7) << "nothing left behind";
}

TEST(ExportDestinationTest, AnEntityFileThatIsNoRegularFileRefusesTheWholeRun) {
  Install install;
  const std::string out = install.dir.Sub("out");
  ASSERT_EQ(mkfifo((out + "/firm0001.sqlite").c_str(), 0600), 0);
  ProcessResult r = RunTras({"export", "lumo", install.path(), "--all", out, "--replace"});
  EXPECT_EQ(r.exit_code, 2) << r.err;
  EXPECT_NE(r.err.find(out + "/firm0001.sqlite is a FIFO (named pipe)"), std::string::npos) << r.err;
  EXPECT_EQ(EntryAt(out + "/firm0001.sqlite"), "fifo");
  EXPECT_EQ(std::distance(fs::directory_iterator(out), fs::directory_iterator()), 1);
}

// A link put at DEST while the export runs is not renamed over either.
TEST(ExportDestinationTest, ALinkThatAppearsAtDestWhileTheExportRunsIsNotReplaced) {
  Install install;
  WriteLarge(install.Entity(), 400000);
  const std::string file = install.dir.File("out.sqlite");
  const std::string victim = install.dir.WriteFile("victim", "keep me");
  auto started = HalfWayInto(install.path());
  std::vector<std::string> args = {"export", "lumo", install.path(), "firm0001", file, "--replace"};
  // The link goes in once the export is half-way; the export then ends by itself.
  auto link_half_way = [&] {
    if (!started()) return false;
    return symlink(victim.c_str(), file.c_str()) == 0;
  };
  Signalled r = SignalHalfWay(":", args, link_half_way, {});
  ASSERT_TRUE(r.caught);
  ASSERT_TRUE(WIFEXITED(r.status));
  EXPECT_EQ(WEXITSTATUS(r.status), 2);
  EXPECT_EQ(EntryAt(file), "link to " + victim);
  EXPECT_EQ(EntryAt(victim), "file: keep me");
  EXPECT_FALSE(TemporaryFileIn(install.path()));
}

// Under nohup, or in a script's background job, a hang-up or a Ctrl-C that
// was set to be ignored stays ignored: the export goes on to its end. Any
// other signal that ends the program (SIGHUP, SIGPIPE, SIGQUIT, and SIGXFSZ
// of a file size limit) removes the temporary file as Ctrl-C does.
TEST(ExportAtomicTest, IgnoredSignalsStayIgnoredAndTheOthersRemoveTheTemporaryFile) {
  Install install;
  WriteLarge(install.Entity(), 400000);
  const std::string file = install.dir.File("out.sqlite");
  std::vector<std::string> args = {"export", "lumo", install.path(), "firm0001", file, "--replace"};
  struct Case {
    const char* prelude;
    std::vector<int> signals;
    int ended_by;  // the signal that ends it; 0: it exports to the end
  };
  const Case cases[] = {
      {"trap '' HUP INT", {SIGHUP, SIGINT}, 0},
      {":", {SIGHUP}, SIGHUP},
      {":", {SIGPIPE}, SIGPIPE},
      {"ulimit -c 0", {SIGQUIT}, SIGQUIT},
      {"ulimit -c 0; ulimit -f 8192", {}, SIGXFSZ},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.prelude + std::string(" then ") + std::to_string(c.signals.size()) + " signals");
    dbf_testing::WriteFile(file, "the old export");
    auto started = HalfWayInto(install.path());
    Signalled r = c.signals.empty() ? SignalHalfWay(c.prelude, args, [] { return false; }, {})
                                    : SignalHalfWay(c.prelude, args, started, c.signals);
    EXPECT_FALSE(TemporaryFileIn(install.path()));
    if (c.ended_by == 0) {
      EXPECT_TRUE(r.caught);
      ASSERT_TRUE(WIFEXITED(r.status)) << r.status;
      EXPECT_EQ(WEXITSTATUS(r.status), 0);
      EXPECT_EQ(SqliteQuery(file, "SELECT count(*) FROM duza"), (Rows{{"i:400000"}}));
      continue;
    }
    ASSERT_TRUE(WIFSIGNALED(r.status)) << r.status;
    EXPECT_EQ(WTERMSIG(r.status), c.ended_by);
    EXPECT_EQ(dbf_testing::ReadFile(file), "the old export");
  }
}

// The server's notices come through the program's own escaping, a line of
// them a line of tras: no name from the data reaches the terminal raw.
TEST(ExportPostgresTest, TheServersNoticesAreEscapedLikeEveryOtherText) {
  Install install;
  std::string schema = FreshSchema(TestName());
  // The export's own staging schema makes no notices.
  ProcessResult fresh = RunTras({"export", "lumo", install.path(), "firm0001", PgConnection(), "--schema", schema});
  ASSERT_EQ(fresh.exit_code, 0) << fresh.err;
  EXPECT_EQ(fresh.err.find("NOTICE"), std::string::npos) << fresh.err;
  schema = FreshSchema(TestName());
  PgQuery("CREATE SCHEMA " + schema + "; CREATE TABLE " + schema + ".\"red\x1b[31m\" (x int); CREATE TABLE " +
          schema + ".\"two\nlines\" (x int)");
  ProcessResult r = RunTras({"export", "lumo", install.path(), "firm0001", PgConnection(), "--schema", schema, "--replace"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.err.find('\x1b'), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("tras: NOTICE:  drop cascades to 2 other objects\n"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("tras: DETAIL:  drop cascades to table " + schema + ".\"red\\x1b[31m\"\n"), std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find("tras: drop cascades to table " + schema + ".\"two\n"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("tras_staging"), std::string::npos) << r.err;
}

// A failed connection says what to do about its cause, and no more.
TEST(ExportPostgresTest, AFailedConnectionGetsAdviceThatFitsItsCause) {
  Install install;
  PgQuery("DO $$BEGIN CREATE ROLE tras_password LOGIN; EXCEPTION WHEN duplicate_object THEN NULL; END$$; "
          "ALTER ROLE tras_password PASSWORD 'right'; GRANT CREATE ON DATABASE postgres TO tras_password");
  const std::string as_password_role = PgConnection() + " user=tras_password";
  struct Case {
    std::string dest;
    std::string password;  // PGPASSWORD ("" is none)
    std::string says;      // "" for success
    bool about_passwords;
  };
  const Case cases[] = {
      {PgConnection() + " dbname=tras_no_such_db", "", "make the database first (createdb tras_no_such_db", false},
      {as_password_role + " dbname=tras_no_such_db", "right", "make the database first", false},
      {as_password_role, "", "the server asks for a password and none was found: put it in ~/.pgpass", true},
      {as_password_role, "wrong", "password authentication failed for user \"tras_password\"; the server refused the "
                                  "password: it comes from PGPASSWORD when that is set",
       true},
      {as_password_role, "right", "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dest + " PGPASSWORD=" + c.password);
    std::string schema = FreshSchema(TestName());
    tras_testing::ProcessOptions options;
    options.env = {"PGPASSWORD=" + c.password, "PGPASSFILE=" + install.dir.File("no-pgpass")};
    ProcessResult r = tras_testing::RunProcess(
        TRAS_BINARY, {"export", "lumo", install.path(), "firm0001", c.dest, "--schema", schema}, options);
    if (c.says.empty()) {
      EXPECT_EQ(r.exit_code, 0) << r.err;
      EXPECT_TRUE(PgSchemaExists(schema));
      continue;
    }
    EXPECT_EQ(r.exit_code, 1) << r.err;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("PGPASSWORD") != std::string::npos, c.about_passwords) << r.err;
    EXPECT_EQ(r.err.find("right"), std::string::npos) << "no password is shown";
  }
  FreshSchema(TestName());  // the schema of the one that connected goes
}

// An installation of source 1 with entities FIRM0001 .. FIRM000n, each
// with a month table; names tell the installations apart.
struct LumoInstall {
  dbf_testing::TempDir dir;
  explicit LumoInstall(int entities, const std::string& firm = "Firma") {
    DbfWriter podmioty;
    podmioty.Field(dbf_testing::NumField("SYMBOL", 4)).Field(dbf_testing::CharField("NAZWA", 50));
    for (int i = 1; i <= entities; ++i) {
      podmioty.Record({i, firm + " " + std::to_string(i)});
      DbfWriter months;
      months.Field(dbf_testing::NumField("ROK", 2)).Field(dbf_testing::NumField("MIESIAC", 2));
      months.Field(dbf_testing::LogicalField("MBLOKADA"));
      months.Record({24, 1, true}).Record({24, 2, false});
      months.WriteTo(Entity(i), "MIESIACE", dbf_testing::NameCase::kUpper);
    }
    podmioty.WriteTo(dir.Sub("DBFS"), "PODMIOTY", dbf_testing::NameCase::kUpper);
  }
  std::string path() const { return dir.path(); }
  std::string Entity(int i) const { return dir.Sub("DBFS/FIRM000" + std::to_string(i)); }
};

// target_table -> checksum of the tables of an export.
std::map<std::string, std::string> Checksums(const Rows& rows) {
  std::map<std::string, std::string> sums;
  for (const auto& row : rows) sums[row[0]] = row[1];
  return sums;
}

const char* kChecksums = "SELECT target_table, checksum FROM tras_tables WHERE target_table IS NOT NULL";

TEST(MigrationTest, InstallationsWithTheSameEntityNamesShareOneDatabaseThroughTemplates) {
  LumoInstall a(2, "Kowalski"), b(2, "Nowak");
  for (const char* s : {"kowalski_firm0001", "kowalski_firm0002", "nowak_firm0001", "nowak_firm0002"}) {
    PgQuery(std::string("DROP SCHEMA IF EXISTS ") + s + " CASCADE");
  }
  dbf_testing::TempDir out;
  for (auto [install, client] : {std::pair<LumoInstall*, std::string>{&a, "kowalski"}, {&b, "nowak"}}) {
    ProcessResult r = RunTras({"export", "lumo", install->path(), "--all", PgConnection(), "--schema", client + "_{entity}",
                               "--jobs", "2"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    r = RunTras({"export", "lumo", install->path(), "--all", out.File("sqlite/" + client + "_{entity}.sqlite")});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    for (const char* entity : {"firm0001", "firm0002"}) {
      std::string schema = client + "_" + entity;
      std::string file = out.File("sqlite/" + schema + ".sqlite");
      // Each schema holds its own installation's data, and both targets the same.
      EXPECT_EQ(PgQuery("SELECT nazwa FROM " + schema + ".common_podmioty ORDER BY _recno"),
                (Rows{{"t:" + std::string(client == "kowalski" ? "Kowalski" : "Nowak") + " 1"},
                      {"t:" + std::string(client == "kowalski" ? "Kowalski" : "Nowak") + " 2"}}));
      std::string pg_sums = kChecksums;
      pg_sums.replace(pg_sums.find("tras_tables"), 11, schema + ".tras_tables");
      EXPECT_EQ(Checksums(PgQuery(pg_sums)),
                Checksums(SqliteQuery(file, kChecksums)))
          << schema;
      EXPECT_EQ(PgQuery("SELECT entity, whole FROM " + schema + ".tras_export"),
                (Rows{{"t:" + std::string(entity), "i:1"}}));
    }
  }
  // Without {entity} several entities would share one schema.
  ProcessResult r = RunTras({"export", "lumo", a.path(), "--all", PgConnection(), "--schema", "kowalski"});
  EXPECT_EQ(r.exit_code, 2);
  EXPECT_NE(r.err.find("{entity}"), std::string::npos) << r.err;
}

TEST(MigrationTest, ResumeAfterAKillSkipsWhatArrivedWholeAndRedoesTheRest) {
  LumoInstall install(3);
  WriteLarge(install.Entity(2), 400000);
  std::string out = install.dir.File("out");
  auto started = [&] {
    if (!fs::exists(out)) return false;
    for (const auto& entry : fs::directory_iterator(out)) {
      std::string name = entry.path().filename().string();
      if (name.rfind(".firm0002.sqlite.tras-", 0) == 0 && fs::file_size(entry.path()) > 4 * 1024 * 1024) return true;
    }
    return false;
  };
  ASSERT_TRUE(KillHalfWay({"export", "lumo", install.path(), "--all", out}, started));
  EXPECT_TRUE(fs::exists(out + "/firm0001.sqlite"));
  EXPECT_FALSE(fs::exists(out + "/firm0002.sqlite"));
  // kill -9 leaves the temporary file behind, never a destination.
  for (const auto& entry : fs::directory_iterator(out)) {
    if (entry.path().filename().string()[0] == '.') fs::remove(entry.path());
  }

  ProcessResult r = RunTras({"export", "lumo", install.path(), "--all", out, "--resume"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_NE(r.err.find("firm0001 into " + out + "/firm0001.sqlite: skipped"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("3 entities: 2 exported, 1 skipped, 0 failed"), std::string::npos) << r.err;
  EXPECT_EQ(SqliteQuery(out + "/firm0002.sqlite", "SELECT count(*) FROM duza"), (Rows{{"i:400000"}}));

  r = RunTras({"export", "lumo", install.path(), "--all", out, "--resume"});
  EXPECT_NE(r.err.find("3 entities: 0 exported, 3 skipped, 0 failed"), std::string::npos) << r.err;
  // A source file that changed brings its entity back; so do other options.
  DbfWriter months;
  months.Field(dbf_testing::NumField("ROK", 2)).Field(dbf_testing::NumField("MIESIAC", 2));
  months.Field(dbf_testing::LogicalField("MBLOKADA"));
  months.Record({24, 1, true});
  months.WriteTo(install.Entity(3), "MIESIACE", dbf_testing::NameCase::kUpper);
  r = RunTras({"export", "lumo", install.path(), "--all", out, "--resume"});
  EXPECT_NE(r.err.find("3 entities: 1 exported, 2 skipped, 0 failed"), std::string::npos) << r.err;
  EXPECT_EQ(SqliteQuery(out + "/firm0003.sqlite", "SELECT count(*) FROM miesiace"), (Rows{{"i:1"}}));
  r = RunTras({"export", "lumo", install.path(), "--all", out, "--resume", "--deleted"});
  EXPECT_NE(r.err.find("3 entities: 3 exported, 0 skipped, 0 failed"), std::string::npos) << r.err;

  // A file that is no export of this entity is not replaced by --resume.
  dbf_testing::WriteFile(out + "/firm0001.sqlite", "another client's file");
  r = RunTras({"export", "lumo", install.path(), "--all", out, "--resume"});
  EXPECT_EQ(r.exit_code, 2) << r.err;
  EXPECT_EQ(dbf_testing::ReadFile(out + "/firm0001.sqlite"), "another client's file");

  // PostgreSQL the same.
  PgQuery("DROP SCHEMA IF EXISTS r_firm0001 CASCADE; DROP SCHEMA IF EXISTS r_firm0002 CASCADE; "
          "DROP SCHEMA IF EXISTS r_firm0003 CASCADE");
  std::vector<std::string> pg = {"export", "lumo", install.path(), "--all", PgConnection(), "--schema", "r_{entity}", "--resume"};
  r = RunTras(pg);
  ASSERT_EQ(r.exit_code, 0) << r.err;
  r = RunTras(pg);
  EXPECT_NE(r.err.find("3 entities: 0 exported, 3 skipped, 0 failed"), std::string::npos) << r.err;
}

TEST(MigrationTest, JobsExportTheSameAndKeepEachSummaryWhole) {
  LumoInstall install(4);
  for (int i = 1; i <= 4; ++i) WriteLarge(install.Entity(i), 20000 * i);
  std::string one = install.dir.File("one"), four = install.dir.File("four");
  ProcessResult r1 = RunTras({"export", "lumo", install.path(), "--all", one, "--jobs", "1"});
  ASSERT_EQ(r1.exit_code, 0) << r1.err;
  ProcessResult r4 = RunTras({"export", "lumo", install.path(), "--all", four, "--jobs", "4"});
  ASSERT_EQ(r4.exit_code, 0) << r4.err;
  for (int i = 1; i <= 4; ++i) {
    std::string name = "/firm000" + std::to_string(i) + ".sqlite";
    EXPECT_EQ(SqliteQuery(one + name, kChecksums), SqliteQuery(four + name, kChecksums)) << name;
    // Each summary stands whole: its heading, then its eight tables.
    std::size_t at = r4.err.find("tras: firm000" + std::to_string(i) + " into");
    ASSERT_NE(at, std::string::npos) << r4.err;
    std::string block = r4.err.substr(at);
    std::size_t lines = 0;
    for (std::size_t p = block.find('\n'); p != std::string::npos && lines < 8; p = block.find('\n', p + 1)) {
      EXPECT_EQ(block.compare(p + 1, 2, "  "), 0) << block;
      ++lines;
    }
  }
}

TEST(MigrationTest, ACatalogueThatListsOneFolderTwiceExportsItOnce) {
  dbf_testing::TempDir dir;
  DbfWriter podmioty;
  podmioty.Field(dbf_testing::CharField("PO_NAZWAK", 8)).Field(dbf_testing::CharField("PO_NAZWA", 60));
  podmioty.Record({"FIRMA01", "Pierwsza"}).Record({"FIRMA02", "Druga"}).Record({"FIRMA01", "Pierwsza raz jeszcze"});
  podmioty.WriteTo(dir.Sub("BRIX/DBFS"), "PODMIOTY", dbf_testing::NameCase::kUpper);
  for (const char* f : {"FIRMA01", "FIRMA02"}) {
    DbfWriter lata;
    lata.Field(dbf_testing::CharField("LT_ROK", 4)).Field(dbf_testing::DateField("LT_OD"));
    lata.Field(dbf_testing::DateField("LT_DO")).Field(dbf_testing::NumField("LT_WARIANT", 3));
    lata.Field(dbf_testing::NumField("LT_BOZATW", 1));
    lata.Record({"2024", Cell::Date(2024, 1, 1), Cell::Blank(), 1, 0});
    lata.WriteTo(dir.Sub(std::string("BRIX/DBFS/") + f), "LATA", dbf_testing::NameCase::kUpper);
  }
  ProcessResult r = RunTras({"export", "brix", dir.File("BRIX"), "--all", dir.File("out")});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_NE(r.err.find("names folder FIRMA01 2 times (entries 1 and 3); it is exported once"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("2 entities: 2 exported"), std::string::npos) << r.err;
  // A blank last day is NULL, as `tras periods` shows it empty.
  EXPECT_EQ(SqliteQuery(dir.File("out/firma01.sqlite"), "SELECT first_day, last_day FROM tras_periods"),
            (Rows{{"t:2024-01-01", "null"}}));
  ProcessResult info = RunTras({"info", "brix", dir.File("BRIX")});
  EXPECT_EQ(info.exit_code, 0) << info.out << info.err;
}

TEST(MigrationTest, PeriodsThatDoNotLoadFailTheirTableWithTheWordsOfTrasPeriods) {
  LumoInstall install(2);
  DbfWriter months;
  months.Field(dbf_testing::NumField("ROK", 2)).Field(dbf_testing::NumField("MIESIAC", 2));
  months.Field(dbf_testing::LogicalField("MBLOKADA"));
  months.Record({24, 1, true}).Record({24, 13, false});
  months.WriteTo(install.Entity(1), "MIESIACE", dbf_testing::NameCase::kUpper);
  ProcessResult periods = RunTras({"periods", "lumo", install.path(), "firm0001"});
  ASSERT_EQ(periods.exit_code, 1);
  std::string why = periods.err.substr(6, periods.err.find('\n') - 6);  // after "tras: "
  EXPECT_NE(why.find("out of range"), std::string::npos) << why;

  // tras info says so before any export.
  ProcessResult info = RunTras({"info", "lumo", install.path()});
  EXPECT_EQ(info.exit_code, 1);
  EXPECT_NE(info.out.find(why), std::string::npos) << info.out;

  // Without --keep-going the entity is not written, and the next one is.
  std::string out = install.dir.File("out");
  ProcessResult r = RunTras({"export", "lumo", install.path(), "--all", out});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_NE(r.err.find(why), std::string::npos) << r.err;
  EXPECT_FALSE(fs::exists(out + "/firm0001.sqlite"));
  EXPECT_TRUE(fs::exists(out + "/firm0002.sqlite"));
  // With it, the periods before the bad month arrive, recorded failed.
  r = RunTras({"export", "lumo", install.path(), "--all", out, "--keep-going", "--replace"});
  EXPECT_EQ(r.exit_code, 1);
  std::string file = out + "/firm0001.sqlite";
  EXPECT_EQ(SqliteQuery(file, "SELECT count(*) FROM tras_periods"), (Rows{{"i:1"}}));
  EXPECT_EQ(SqliteQuery(file, "SELECT status, error FROM tras_tables WHERE target_table = 'tras_periods'"),
            (Rows{{"t:failed", "t:" + why}}));
  EXPECT_EQ(SqliteQuery(file, "SELECT whole FROM tras_export"), (Rows{{"i:0"}}));
}

// Values that one target holds and the other refuses: both refuse them,
// with the same reason, keeping the rows before.
TEST(MigrationTest, OneRuleForTheValuesOfBothTargets) {
  struct Case {
    dbf_testing::FieldSpec field;
    Cell good, bad;
    std::string says;
  };
  const std::vector<Case> cases = {
      {dbf_testing::NumField("ILE", 5), Cell::Raw("    7"), Cell::Raw("  1.5"), "no whole number"},
      {dbf_testing::NumField("KWOTA", 6, 2), Cell::Raw("  1.25"), Cell::Raw(" 1.234"), "more decimals"},
      {dbf_testing::NumField("KWOTA", 5, 2), Cell::Raw(" 1.25"), Cell::Raw("12345"), "more digits before the point"},
      {dbf_testing::MemoField("NOTATKA"), Cell("tekst"), Cell::Binary(std::string("\x00\xff", 2)), "binary memo block"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.says);
    Install install;
    DbfWriter w;
    w.Field(c.field);
    w.Record({c.good}).Record({c.bad}).Record({c.good});
    w.WriteTo(install.Entity(), "WARTOSCI", dbf_testing::NameCase::kUpper);
    std::string file = install.dir.File("out.sqlite");
    std::string schema = FreshSchema(TestName());
    ProcessResult r = RunTras({"export", "lumo", install.path(), "firm0001", file});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(file));
    r = RunTras({"export", "lumo", install.path(), "firm0001", file, "--keep-going"});
    EXPECT_EQ(r.exit_code, 1);
    r = RunTras({"export", "lumo", install.path(), "firm0001", PgConnection(), "--schema", schema, "--keep-going"});
    EXPECT_EQ(r.exit_code, 1);
    const std::string query = "SELECT rows, status, error, checksum FROM tras_tables WHERE target_table = 'wartosci'";
    Rows lite = SqliteQuery(file, query);
    Rows pg = PgQuery(std::string(query).replace(query.find("tras_tables"), 11, schema + ".tras_tables"));
    ASSERT_EQ(lite.size(), 1u);
    EXPECT_EQ(lite, pg);
    EXPECT_EQ(lite[0][0], "i:1");
    EXPECT_EQ(lite[0][1], "t:failed");
    EXPECT_NE(lite[0][2].find("record 2, "), std::string::npos) << lite[0][2];
    EXPECT_NE(lite[0][2].find(c.says), std::string::npos) << lite[0][2];
    // tras info finds it before any export.
    ProcessResult info = RunTras({"info", "lumo", install.path()});
    EXPECT_EQ(info.exit_code, 1);
    EXPECT_NE(info.out.find(c.says), std::string::npos) << info.out;
  }
}

TEST(MigrationTest, NamesTheExportGivesWinAndLongNamesAreShortenedForPostgres) {
  Install install;
  DbfWriter t;
  t.Field(dbf_testing::NumField("NR", 3));
  t.Record({1});
  for (const char* name : {"COMMON_PODMIOTY", "TRAS_EXPORT"}) t.WriteTo(install.Entity(), name, dbf_testing::NameCase::kUpper);
  std::string stem(60, 'X');
  for (const char* end : {"_PIERWSZA", "_DRUGA_Z_DLUGA_NAZWA"}) {
    t.WriteTo(install.Entity(), stem + end, dbf_testing::NameCase::kUpper);
  }
  std::string file = install.dir.File("out.sqlite");
  std::string schema = FreshSchema(TestName());
  ProcessResult r = RunTras({"export", "lumo", install.path(), "firm0001", file, "--keep-going"});
  EXPECT_EQ(r.exit_code, 1);
  r = RunTras({"export", "lumo", install.path(), "firm0001", PgConnection(), "--schema", schema, "--keep-going"});
  EXPECT_EQ(r.exit_code, 1);
  for (bool sqlite : {true, false}) {
    SCOPED_TRACE(sqlite ? "sqlite" : "postgres");
    auto query = [&](const std::string& sql) {
      return sqlite ? SqliteQuery(file, sql) : PgQuery(std::string(sql).replace(sql.find("tras_tables"), 11, schema + ".tras_tables"));
    };
    // The common table arrives; the entity's files of its names are refused.
    EXPECT_EQ(query("SELECT source_file, status FROM tras_tables WHERE source_file LIKE '%PODMIOTY%' "
                    "OR source_file LIKE '%TRAS_EXPORT%' ORDER BY 1"),
              (Rows{{"t:DBFS/FIRM0001/COMMON_PODMIOTY.DBF", "t:failed"},
                    {"t:DBFS/FIRM0001/TRAS_EXPORT.DBF", "t:failed"},
                    {"t:DBFS/PODMIOTY.DBF", "t:ok"}}));
    Rows long_names = query("SELECT target_table, full_name, status FROM tras_tables WHERE full_name LIKE 'xxxx%' ORDER BY 2");
    ASSERT_EQ(long_names.size(), 2u);
    for (const auto& row : long_names) {
      EXPECT_EQ(row[2], "t:ok");
      if (sqlite) {
        EXPECT_EQ(row[0], row[1]);
      } else {
        EXPECT_LE(row[0].size() - 2, 63u);
        EXPECT_NE(row[0], row[1]);
        EXPECT_EQ(PgQuery("SELECT count(*) FROM " + schema + ".\"" + row[0].substr(2) + "\""), (Rows{{"i:1"}}));
      }
    }
  }
}

TEST(MigrationTest, SalvagedValuesAndTheRunAreRecordedInTheTarget) {
  Install install;
  for (const char* name : {"KSIEGA.DBF", "NOTATKI.DBF"}) {
    fs::copy_file(Samples() + "/DAMAGED/" + name, install.Entity() + "/" + name);
  }
  std::string file = install.dir.File("out.sqlite");
  ProcessResult r = RunTras({"export", "lumo", install.path(), "firm0001", file, "--bad-values", "null", "--missing-memo", "null"});
  EXPECT_EQ(r.exit_code, 1);
  Rows salvaged = SqliteQuery(file, "SELECT source_file, target_table, record, field, reason FROM tras_salvaged ORDER BY 2, 3");
  ASSERT_EQ(salvaged.size(), 4u);
  EXPECT_EQ(salvaged[0][0], "t:DBFS/FIRM0001/KSIEGA.DBF");
  EXPECT_EQ(SqliteQuery(file, "SELECT count(*) FROM tras_salvaged WHERE length(stored) > 0"), (Rows{{"i:4"}}));
  Rows run = SqliteQuery(file, "SELECT program, source, entity, options, whole, started <= ended FROM tras_export");
  ASSERT_EQ(run.size(), 1u);
  EXPECT_EQ(run[0][0].rfind("t:tras ", 0), 0u);
  EXPECT_EQ(run[0][1], "t:lumo");
  EXPECT_EQ(run[0][2], "t:firm0001");
  EXPECT_NE(run[0][3].find("\"bad_values\":\"null\""), std::string::npos) << run[0][3];
  EXPECT_EQ(run[0][4], "i:1");
  Rows files = SqliteQuery(file, "SELECT source_files FROM tras_export");
  std::string size = std::to_string(fs::file_size(install.Entity() + "/KSIEGA.DBF"));
  EXPECT_NE(files[0][0].find("{\"file\":\"DBFS/FIRM0001/KSIEGA.DBF\",\"size\":" + size + ","), std::string::npos)
      << files[0][0];
}

}  // namespace
}  // namespace export_testing
