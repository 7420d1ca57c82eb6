// tras export dbf: a folder of tables that belongs to none of the sources,
// exported whole (with --recursive, the folders below it too) into a SQLite
// file and into the throwaway PostgreSQL server, and read back: every table
// against its source, the names it gets (lowered, unique, cut for
// PostgreSQL), damage, a folder that holds nothing, and README's command.
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <set>

#include <gtest/gtest.h>

#include "tests/cli/tras_process.h"
#include "tests/export/source_oracle.h"
#include "tests/export/target_reader.h"
#include "tests/support/dbf_writer.h"
#include "tests/support/temp_dir.h"
#include "tests/support/unprivileged.h"

namespace export_testing {
namespace {

namespace fs = std::filesystem;
using dbf_testing::Cell;
using dbf_testing::DbfWriter;
using dbf_testing::NameCase;
using tras_testing::ProcessOptions;
using tras_testing::ProcessResult;
using tras_testing::RunTras;

// Joins suite and test name, giving for instance FolderExportTest_ALinkToAFolderIsNotFollowed,
// which the tests pass to FreshSchema so that no two of them ask for the same PostgreSQL schema.
// It must be called while a test runs: outside one, current_test_info() is null.
std::string TestName() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  return std::string(info->test_suite_name()) + "_" + info->name();
}

// A small table of every kind of field that both targets type differently.
DbfWriter Mixed(const std::string& text) {
  DbfWriter w;
  w.Field(dbf_testing::CharField("NAZWA", 30))
      .Field(dbf_testing::NumField("ILE", 5))
      .Field(dbf_testing::NumField("KWOTA", 10, 2))
      .Field(dbf_testing::DateField("DZIEN"))
      .Field(dbf_testing::LogicalField("TAK"))
      .Field(dbf_testing::MemoField("OPIS"));
  // A value in every field: letters beyond ASCII, a negative decimal, a leap day and a memo with a
  // line break inside.
  w.Record({text, 3, Cell::Raw("-12.50"), Cell::Date(2024, 2, 29), true, "Zapłacono\nprzelewem"});
  // The deleted record stands between two live ones, so a reader that counted it would give 3 rows
  // where kLooseTables expects 2, and would shift the rows after it.
  w.Deleted({"usunięty", 1, Cell::Blank(), Cell::Blank(), false, Cell::Blank()});
  // Nothing but blanks, and "?" in the logical field, which is how DBF marks a logical value that
  // was never set.
  w.Record({Cell::Blank(), Cell::Blank(), Cell::Blank(), Cell::Blank(), Cell::Raw("?"), Cell::Blank()});
  return w;
}

// A folder of tables: two of its own, one in a folder below, one deeper.
struct LooseFolder {
  // Holds more than the exported folder: the tests put their SQLite file here, next to INNE and
  // not in it, so that the output never lies among the tables being exported.
  dbf_testing::TempDir dir;
  LooseFolder() {
    Mixed("Żółć gęślą jaźń").WriteTo(path(), "TOWARY", NameCase::kUpper);
    DbfWriter w;
    // One writer serves both KONTRAH and Stare, so these two tables have the same two records and
    // differ in name and folder alone.
    w.Field(dbf_testing::CharField("KOD", 8));
    w.Record({"A1"}).Record({"B2"});
    w.WriteTo(path(), "KONTRAH", NameCase::kUpper);
    Mixed("w archiwum").WriteTo(dir.Sub("INNE/ARCHIWUM"), "RUCHY", NameCase::kUpper);
    w.WriteTo(dir.Sub("INNE/ARCHIWUM/2023"), "Stare", NameCase::kLower);
  }
  // The folder given to the export, one level below dir. The source_file values in tras_tables are
  // relative to it.
  std::string path() const { return dir.Sub("INNE"); }
};

// tras_tables's rows of the folder's own tables: source_file, target_table,
// rows, status.
Rows FolderTables(bool sqlite, const std::string& where) {
  // where is a file path for SQLite and a schema name for PostgreSQL, so it is passed beside the
  // query for the one and written into the query for the other.
  const std::string q = "SELECT source_file, target_table, rows, status FROM ";
  // The export also lists a table of its own, tras_salvaged, with no source file; the condition
  // leaves that row out. The sorting lets one expected list serve both targets.
  const std::string tail = " WHERE source_file <> '' ORDER BY source_file";
  return sqlite ? SqliteQuery(where, q + "tras_tables" + tail) : PgQuery(q + where + ".tras_tables" + tail);
}

// Every table that tras_tables names holds what its source file holds,
// typed as the export's type table says.
void ExpectEveryTableMatchesItsSource(const std::string& folder, bool sqlite, const std::string& where) {
  // With no rows the loop checks nothing and passes, so callers compare FolderTables with the
  // expected list first.
  for (const auto& row : FolderTables(sqlite, where)) {
    SCOPED_TRACE(row[0]);
    // Values read back carry a two-character type tag, which substr(2) takes off:
    // "t:ARCHIWUM/RUCHY.DBF" becomes ARCHIWUM/RUCHY.DBF below folder. ReadSource then gets the
    // directory and the stem RUCHY separately.
    fs::path file = fs::path(folder) / row[0].substr(2);
    SourceTable source = ReadSource(file.parent_path().string(), file.stem().string());
    TargetTable target = sqlite ? SqliteTable(where, row[1].substr(2)) : PgTable(where, row[1].substr(2));
    // The one column more is _recno, which the export adds after the source's own. This has to be
    // an ASSERT, since the loop below indexes target.columns by the source's count; it leaves this
    // helper but not the calling test.
    ASSERT_EQ(target.columns.size(), source.names.size() + 1);
    for (std::size_t i = 0; i < source.names.size(); ++i) {
      EXPECT_EQ(target.columns[i], source.names[i]);
      EXPECT_EQ(target.types[i], sqlite ? source.sqlite[i] : source.pg[i]) << source.names[i];
    }
    ASSERT_EQ(target.rows.size(), source.rows.size());
    for (std::size_t r = 0; r < source.rows.size(); ++r) {
      // Dropping the last value relies on _recno being the last column. The rest is compared as
      // text with its type tags, so a right value of the wrong type fails too.
      std::vector<std::string> values(target.rows[r].begin(), target.rows[r].end() - 1);  // without _recno
      EXPECT_EQ(values, source.rows[r]) << "row " << r;
    }
  }
}

// Sorted by source_file, as FolderTables returns them. The target name is the relative path
// without its extension, lowered, with "_" for "/": ARCHIWUM/2023/Stare.dbf gives
// archiwum_2023_stare. Each table has 2 rows, whether by two plain records or by three of which
// one is deleted.
const Rows kLooseTables = {{"t:ARCHIWUM/2023/Stare.dbf", "t:archiwum_2023_stare", "i:2", "t:ok"},
                           {"t:ARCHIWUM/RUCHY.DBF", "t:archiwum_ruchy", "i:2", "t:ok"},
                           {"t:KONTRAH.DBF", "t:kontrah", "i:2", "t:ok"},
                           {"t:TOWARY.DBF", "t:towary", "i:2", "t:ok"}};

TEST(FolderExportTest, EveryTableOfTheFolderAndThoseBelowArriveTypedInBothTargets) {
  LooseFolder loose;
  std::string file = loose.dir.File("out.sqlite");
  ProcessResult r = RunTras({"export", "dbf", loose.path(), file, "--recursive"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(FolderTables(true, file), kLooseTables);
  ExpectEveryTableMatchesItsSource(loose.path(), true, file);
  // No entities, no periods: the export's own tables are these three.
  EXPECT_EQ(SqliteTables(file), (std::vector<std::string>{"archiwum_2023_stare", "archiwum_ruchy", "kontrah", "towary",
                                                          "tras_export", "tras_salvaged", "tras_tables"}));
  // The export is named after the folder's last path component, lowered: INNE gives inne. SQLite's
  // json_extract returns a JSON true as the integer 1, hence i:1 for the option.
  EXPECT_EQ(SqliteQuery(file, "SELECT source, entity, export_name, whole, json_extract(options, '$.recursive') "
                              "FROM tras_export"),
            (Rows{{"t:dbf", "t:" + loose.path(), "t:inne", "i:1", "i:1"}}));

  std::string schema = FreshSchema(TestName());
  r = RunTras({"export", "dbf", loose.path(), PgConnection(), "--recursive", "--schema", schema});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  // The same expected list as for SQLite: these names are short enough that PostgreSQL's length
  // limit changes none of them.
  EXPECT_EQ(FolderTables(false, schema), kLooseTables);
  ExpectEveryTableMatchesItsSource(loose.path(), false, schema);
  // The checksums of both targets are one.
  EXPECT_EQ(PgQuery("SELECT target_table, checksum FROM " + schema + ".tras_tables ORDER BY 1"),
            SqliteQuery(file, "SELECT target_table, checksum FROM tras_tables ORDER BY 1"));
}

TEST(FolderExportTest, WithoutRecursiveTheFolderAloneAndAWarningOfWhatIsLeftOut) {
  LooseFolder loose;
  std::string file = loose.dir.File("out.sqlite");
  ProcessResult r = RunTras({"export", "dbf", loose.path(), file});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  // The warning names the subfolder directly below the exported one, though tables lie in
  // ARCHIWUM/2023 as well. Leaving them out is no failure: the exit code stays 0.
  EXPECT_NE(r.err.find("warning: the subfolder ARCHIWUM of " + loose.path() +
                       " holds tables too, which are left out; give --recursive to take them"),
            std::string::npos)
      << r.err;
  EXPECT_EQ(FolderTables(true, file), (Rows{{"t:KONTRAH.DBF", "t:kontrah", "i:2", "t:ok"},
                                            {"t:TOWARY.DBF", "t:towary", "i:2", "t:ok"}}));
  EXPECT_EQ(SqliteQuery(file, "SELECT json_extract(options, '$.recursive') FROM tras_export"), (Rows{{"i:0"}}));
  // Resuming with --recursive is another export: redone, with all tables.
  r = RunTras({"export", "dbf", loose.path(), file, "--recursive", "--resume"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  // Four tables prove that the export was redone; had --resume accepted the earlier one, there
  // would still be two.
  EXPECT_EQ(FolderTables(true, file).size(), 4u);
  // The same command once more: now the finished export in the file was made with the same
  // options, so --resume has nothing to do and says so.
  r = RunTras({"export", "dbf", loose.path(), file, "--recursive", "--resume"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_NE(r.err.find("skipped"), std::string::npos) << r.err;
}

TEST(FolderExportTest, NamesCollidingAfterLoweringGetNumbersAndLongOnesAreCutForPostgres) {
  dbf_testing::TempDir dir;
  const std::string folder = dir.Sub("LUZEM");
  DbfWriter w;
  w.Field(dbf_testing::NumField("NR", 3));
  w.Record({1});
  const std::string long_folder = "Folder_o_nazwie_tak_dlugiej_ze_nie_zmiesci_sie";
  const std::string long_table = "TABELA_Z_DLUGA_NAZWA";
  // KSIEGA.DBF and ksiega.dbf are two files only where the file system tells case apart.
  // Ksiega_2.DBF occupies the first number a collision would try, and TRAS_TABLES.DBF lowers to
  // the name of a table the export makes itself.
  for (const char* name : {"KSIEGA.DBF", "ksiega.dbf", "Ksiega_2.DBF", "TRAS_TABLES.DBF", "A_B.DBF"}) {
    w.WriteFiles(folder, name);
  }
  // The path A/B flattens to a_b, the name A_B.DBF already has, so the collision here comes from
  // the "/" and not from case.
  w.WriteFiles(dir.Sub("LUZEM/A"), "B.DBF");
  w.WriteFiles(dir.Sub("LUZEM/" + long_folder), long_table + ".DBF");
  w.WriteFiles(dir.Sub("LUZEM/" + long_folder), "tabela_z_dluga_nazwa.dbf");
  std::string long_name = long_folder + "_tabela_z_dluga_nazwa";
  // The cast to unsigned char matters: std::tolower is undefined for a negative char other than
  // EOF.
  for (char& c : long_name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // Guards the premise of the test: 46 bytes of folder, "_" and 20 of table make 67, over
  // PostgreSQL's limit of 63. Shorter names would leave the cutting untested.
  ASSERT_GT(long_name.size(), 63u);

  std::string file = dir.File("out.sqlite");
  ProcessResult r = RunTras({"export", "dbf", folder, file, "--recursive"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  const std::string q = "SELECT source_file, target_table, full_name FROM tras_tables WHERE source_file <> '' "
                        "ORDER BY rowid";
  // In the order of export: the folder's own files in byte order, capitals before small letters,
  // then the tables below. So KSIEGA keeps ksiega, Ksiega_2 keeps ksiega_2, and ksiega.dbf, coming
  // later, finds both taken and gets ksiega_3. SQLite has no such length limit, so the long names
  // stay whole.
  Rows expected = {{"t:A_B.DBF", "t:a_b", "t:a_b"},
                   {"t:KSIEGA.DBF", "t:ksiega", "t:ksiega"},
                   {"t:Ksiega_2.DBF", "t:ksiega_2", "t:ksiega_2"},
                   {"t:TRAS_TABLES.DBF", "t:tras_tables_2", "t:tras_tables_2"},
                   {"t:ksiega.dbf", "t:ksiega_3", "t:ksiega_3"},
                   {"t:A/B.DBF", "t:a_b_2", "t:a_b_2"},
                   {"t:" + long_folder + "/" + long_table + ".DBF", "t:" + long_name, "t:" + long_name},
                   {"t:" + long_folder + "/tabela_z_dluga_nazwa.dbf", "t:" + long_name + "_2", "t:" + long_name + "_2"}};
  EXPECT_EQ(SqliteQuery(file, q), expected);
  // The user's table of that name holds its one record; the export's own tras_tables would show a
  // row for each table.
  EXPECT_EQ(SqliteQuery(file, "SELECT count(*) FROM tras_tables_2"), (Rows{{"i:1"}}));

  std::string schema = FreshSchema(TestName());
  r = RunTras({"export", "dbf", folder, PgConnection(), "--recursive", "--schema", schema});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  Rows pg = PgQuery("SELECT source_file, target_table, full_name FROM " + schema +
                    ".tras_tables WHERE source_file <> '' ORDER BY source_file");
  ASSERT_EQ(pg.size(), 8u);
  std::set<std::string> targets;
  for (const auto& row : pg) {
    // The 2 taken off is the length of the "t:" tag, which is no part of the name.
    EXPECT_LE(row[1].size() - 2, 63u) << row[1];
    targets.insert(row[1]);
    if (row[0].find(long_folder) == std::string::npos) continue;
    // Cut as every long name of the export is: its first bytes, "_" and 8 hex digits.
    EXPECT_EQ(row[1].size() - 2, 63u) << row[1];
    // 54 bytes of the name, "_" and 8 hex digits make exactly 63. Both long names share these 54
    // bytes, so their digits alone keep them apart.
    EXPECT_EQ(row[1].substr(2, 54), long_name.substr(0, 54));
    // full_name keeps the uncut name. Only its beginning is compared, since one of the two goes on
    // with a number after it.
    EXPECT_EQ(row[2].substr(0, 2 + long_name.size()), "t:" + long_name);
  }
  EXPECT_EQ(targets.size(), 8u) << "each table has a name of its own";
}

// File names from another machine's code page are no UTF-8, which neither
// a PostgreSQL name nor tras_tables's text can hold: their stray bytes are
// written as \xNN, as every message writes them.
TEST(FolderExportTest, FileNamesThatAreNoUtf8ArriveWithTheirStrayBytesWritten) {
  dbf_testing::TempDir dir;
  const std::string folder = dir.Sub("LUZEM");
  DbfWriter w;
  w.Field(dbf_testing::NumField("NR", 3));
  w.Record({7});
  // The hex escape ends at the G because G is no hex digit. A letter from A to F in its place
  // would be read as part of the escape, so take care when changing these names.
  w.WriteFiles(folder, "KSI\xa8GA.DBF");
  w.WriteFiles(dir.Sub("LUZEM/R\xa2K"), "DANE.DBF");
  // The doubled backslash stands for one: the target holds the four characters \xa8 as plain text,
  // and only the letters around them are lowered in the table name.
  const Rows expected = {{"t:KSI\\xa8GA.DBF", "t:ksi\\xa8ga", "i:1", "t:ok"},
                         {"t:R\\xa2K/DANE.DBF", "t:r\\xa2k_dane", "i:1", "t:ok"}};
  std::string file = dir.File("out.sqlite");
  ProcessResult r = RunTras({"export", "dbf", folder, file, "--recursive"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(FolderTables(true, file), expected);
  // A backslash is not allowed in a bare SQL identifier, so the name has to be quoted here and in
  // the PostgreSQL query below.
  EXPECT_EQ(SqliteQuery(file, "SELECT nr FROM \"ksi\\xa8ga\""), (Rows{{"i:7"}}));
  std::string schema = FreshSchema(TestName());
  r = RunTras({"export", "dbf", folder, PgConnection(), "--recursive", "--schema", schema});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(FolderTables(false, schema), expected);
  EXPECT_EQ(PgQuery("SELECT nr FROM " + schema + ".\"r\\xa2k_dane\""), (Rows{{"i:7"}}));
}

// A table whose third record points past the end of its memo file.
void WriteDamaged(const std::string& folder) {
  DbfWriter w;
  w.Field(dbf_testing::NumField("NR", 3)).Field(dbf_testing::MemoField("OPIS"));
  for (int i = 1; i <= 4; ++i) w.Record({i, "opis " + std::to_string(i)});
  std::string dbf = w.Bytes();
  // Record and field count from zero: (2, 1) is OPIS of the third record. The ten characters fill
  // the memo pointer's whole width, so the file keeps its length and everything around the pointer
  // stays sound.
  dbf_testing::PutBytes(&dbf, w.FieldOffset(2, 1), "     99999");
  dbf_testing::WriteFile(folder + "/USZKODZ.DBF", dbf);
  // The memo file is written as it was made; the damage lies in the pointer alone.
  dbf_testing::WriteFile(folder + "/USZKODZ.FPT", w.MemoBytes());
}

TEST(FolderExportTest, ADamagedTableFailsTheWholeFolderUnlessKeepGoing) {
  LooseFolder loose;
  WriteDamaged(loose.dir.File("INNE/ARCHIWUM"));
  std::string file = loose.dir.File("out.sqlite");
  std::string schema = FreshSchema(TestName());
  // Each destination is a group of arguments, since PostgreSQL needs --schema after its connection
  // while SQLite takes just the file.
  for (const std::vector<std::string>& dest : {std::vector<std::string>{file},
                                               std::vector<std::string>{PgConnection(), "--schema", schema}}) {
    std::vector<std::string> args = {"export", "dbf", loose.path()};
    args.insert(args.end(), dest.begin(), dest.end());
    args.push_back("--recursive");
    ProcessResult r = RunTras(args);
    EXPECT_EQ(r.exit_code, 1) << r.err;
    EXPECT_NE(r.err.find("nothing of folder " + loose.path() + " was written"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("ARCHIWUM/USZKODZ.DBF"), std::string::npos) << r.err;
  }
  // The sound tables were not kept either: a failed export leaves no file and no schema behind.
  EXPECT_FALSE(fs::exists(file));
  EXPECT_FALSE(PgSchemaExists(schema));

  ProcessResult r = RunTras({"export", "dbf", loose.path(), file, "--recursive", "--keep-going"});
  EXPECT_EQ(r.exit_code, 1) << "not every table arrived whole";
  // Reading stops at the damaged third record: the two rows before it are kept, and the sound
  // fourth is not there.
  EXPECT_EQ(SqliteQuery(file, "SELECT nr, opis FROM archiwum_uszkodz ORDER BY _recno"),
            (Rows{{"i:1", "t:opis 1"}, {"i:2", "t:opis 2"}}));
  EXPECT_EQ(SqliteQuery(file, "SELECT rows, status FROM tras_tables WHERE source_file = 'ARCHIWUM/USZKODZ.DBF'"),
            (Rows{{"i:2", "t:failed"}}));
  EXPECT_EQ(SqliteQuery(file, "SELECT whole FROM tras_export"), (Rows{{"i:0"}}));

  // Salvaged instead: the damaged memo as NULL, named in tras_salvaged.
  r = RunTras({"export", "dbf", loose.path(), PgConnection(), "--recursive", "--schema", schema, "--bad-values", "null"});
  EXPECT_EQ(r.exit_code, 1) << "a salvaged value is no clean export";
  EXPECT_EQ(PgQuery("SELECT source_file, target_table, record, field FROM " + schema + ".tras_salvaged"),
            (Rows{{"t:ARCHIWUM/USZKODZ.DBF", "t:archiwum_uszkodz", "i:3", "t:OPIS"}}));
  // All four rows this time: with the bad value replaced by NULL, reading goes on past record 3,
  // so the status is salvaged and not failed.
  EXPECT_EQ(PgQuery("SELECT rows, status FROM " + schema + ".tras_tables WHERE target_table = 'archiwum_uszkodz'"),
            (Rows{{"i:4", "t:salvaged"}}));
}

TEST(FolderExportTest, AFolderThatHoldsNoTableExportsNothing) {
  dbf_testing::TempDir dir;
  const std::string empty = dir.Sub("PUSTY");
  std::string file = dir.File("out.sqlite");
  ProcessResult r = RunTras({"export", "dbf", empty, file});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_NE(r.err.find(empty + " holds no tables (.dbf files); nothing was exported to " + file), std::string::npos)
      << r.err;
  // Tables below it are named, for --recursive to take.
  DbfWriter w;
  w.Field(dbf_testing::NumField("NR", 3)).Record({1});
  w.WriteTo(dir.Sub("PUSTY/ROK2023"), "DANE", NameCase::kUpper);
  r = RunTras({"export", "dbf", empty, file});
  EXPECT_EQ(r.exit_code, 1);
  // Still exit code 1, unlike a folder with tables of its own, where leaving out a subfolder is
  // just a warning.
  EXPECT_NE(r.err.find("the subfolder ROK2023 of " + empty + " holds tables: give --recursive to take them"),
            std::string::npos)
      << r.err;
  r = RunTras({"export", "dbf", dir.File("NIE_MA"), file});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_NE(r.err.find("there is no folder " + dir.File("NIE_MA")), std::string::npos) << r.err;
  // Checked after three failed runs into the same file: none of them may leave even an empty
  // database.
  EXPECT_FALSE(fs::exists(file));
  std::string schema = FreshSchema(TestName());
  r = RunTras({"export", "dbf", empty, PgConnection(), "--schema", schema});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_FALSE(PgSchemaExists(schema));
}

TEST(FolderExportTest, ALinkToAFolderIsNotFollowed) {
  LooseFolder loose;
  // The target is relative to the folder that holds the link, so W_GORE leads back to INNE itself.
  // Following it would find the same tables again and again.
  ASSERT_EQ(symlink("..", loose.dir.File("INNE/ARCHIWUM/W_GORE").c_str()), 0);
  std::string file = loose.dir.File("out.sqlite");
  ProcessResult r = RunTras({"export", "dbf", loose.path(), file, "--recursive"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_NE(r.err.find(loose.path() + "/ARCHIWUM/W_GORE is a symbolic link to a folder"), std::string::npos) << r.err;
  EXPECT_EQ(FolderTables(true, file).size(), 4u) << "each table once";
}

// Passed through the child as its answer and compared by content afterwards, so that a binary that
// cannot be run skips the test instead of failing it.
constexpr const char* kCannotRun = "tras cannot be run without root from where it was built";

// A folder below that cannot be listed would leave its tables out: it stops
// the export, or with --keep-going is a failed row of tras_tables.
TEST(FolderExportTest, AFolderBelowThatCannotBeListedIsNoWholeExport) {
  LooseFolder loose;
  // The SQLite file gets a folder of its own, writable by everyone, because the child may run as a
  // user who does not own the temporary folder.
  const std::string out = loose.dir.Sub("OUT");
  dbf_testing::OpenForOthers(loose.dir.path());
  ASSERT_EQ(::chmod(out.c_str(), 0777), 0);
  const std::string locked = loose.dir.File("INNE/ARCHIWUM/2023");
  // Mode 0 stops the owner too, but not root, whom permission bits do not hold back; that is why
  // the export runs through WhereAccessIsChecked.
  ASSERT_EQ(::chmod(locked.c_str(), 0), 0);
  const std::string file = out + "/out.sqlite";
  // The check runs in a child process: what it finds comes back as text.
  const std::string answer = dbf_testing::WhereAccessIsChecked([&]() -> std::string {
    if (::access(TRAS_BINARY, X_OK) != 0) return kCannotRun;
    std::string wrong;
    ProcessResult r = RunTras({"export", "dbf", loose.path(), file, "--recursive"});
    // The first run must also leave no file, as the second writes to the same path and the checks
    // after the child read what that one made.
    if (r.exit_code != 1 || fs::exists(file)) wrong += "exported without --keep-going; ";
    if (r.err.find("the folder " + locked + " cannot be listed: access to") == std::string::npos ||
        r.err.find("nothing was exported to " + file) == std::string::npos) {
      wrong += "not told why: " + r.err;
    }
    r = RunTras({"export", "dbf", loose.path(), file, "--recursive", "--keep-going"});
    if (r.exit_code != 1) wrong += "--keep-going exited " + std::to_string(r.exit_code) + ": " + r.err;
    return wrong;
  });
  ::chmod(locked.c_str(), 0755);
  if (answer == kCannotRun) GTEST_SKIP() << answer;
  EXPECT_EQ(answer, "");
  // The failed row names the folder itself and has no target table, since what tables it holds
  // could not be learned.
  Rows failed = SqliteQuery(file, "SELECT source_file, target_table, status FROM tras_tables WHERE status <> 'ok'");
  EXPECT_EQ(failed, (Rows{{"t:ARCHIWUM/2023", "null", "t:failed"}}));
  EXPECT_EQ(SqliteQuery(file, "SELECT count(*) FROM archiwum_ruchy"), (Rows{{"i:2"}}));
  EXPECT_EQ(SqliteQuery(file, "SELECT whole FROM tras_export"), (Rows{{"i:0"}}));
}

TEST(FolderExportTest, WrongCommandLinesSayWhatToType) {
  LooseFolder loose;
  const std::string dest = loose.dir.File("x.sqlite");
  struct Case {
    std::vector<std::string> args;
    std::string says;
  };
  // Each case is a mistake in the command line itself, with a piece of the message that has to
  // point to the right form.
  const Case cases[] = {
      {{"export", "dbf", loose.path(), "--all", dest}, "a folder of tables is exported whole"},
      {{"export", "dbf", loose.path(), "ENTITY", dest}, "tras export dbf FOLDER DEST"},
      {{"export", "lumo", loose.path(), "firm0001", dest, "--recursive"}, "--recursive is for a folder of tables"},
      {{"export", "xbase", loose.path(), dest}, "or dbf for a folder of tables"},
      {{"entities", "dbf", loose.path()}, "dbf names a folder of tables, which has no entities"},
  };
  for (const Case& c : cases) {
    ProcessResult r = RunTras(c.args);
    // Exit code 2 means a wrong command line, as against 1 for an export that was tried and
    // failed.
    EXPECT_EQ(r.exit_code, 2) << r.err;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
  }
  EXPECT_FALSE(fs::exists(dest));
}

// README shows the export of the sample folder of tables: run as it stands
// there, from a folder that holds the samples.
TEST(FolderExportTest, ReadmesCommandRunsAsShown) {
  std::ifstream in(std::string(TRAS_SOURCE_DIR) + "/README.md");
  std::string command;
  for (std::string line; std::getline(in, line);) {
    // rfind with position 0 tests for a prefix, so an indented line does not count. If several
    // lines match, the last one is used.
    if (line.rfind("tras export dbf ", 0) == 0) command = line;
  }
  // Ties README to the arguments spelled out in the run below: a change to the command there has
  // to be made in both places here. A README that cannot be read fails here as well, with no
  // command found.
  ASSERT_EQ(command, "tras export dbf samples/MAGAZYN out.sqlite --recursive");
  dbf_testing::TempDir dir;
  // The link lies above the exported folder, on the way to it, so the rule that links below the
  // folder are not followed does not touch it.
  fs::create_directory_symlink(std::string(TRAS_SOURCE_DIR) + "/samples", dir.File("samples"));
  ProcessOptions options;
  // Both paths in the command are relative: this makes samples resolve through the link and puts
  // out.sqlite into the temporary folder.
  options.cwd = dir.path();
  ProcessResult r = RunTras({"export", "dbf", "samples/MAGAZYN", "out.sqlite", "--recursive"}, options);
  ASSERT_EQ(r.exit_code, 0) << r.err;
  // Read without a filter or an order, so this also shows the export's own tras_salvaged, listed
  // last, after the folder's own tables and the one below.
  EXPECT_EQ(SqliteQuery(dir.File("out.sqlite"), "SELECT source_file, target_table, rows, status FROM tras_tables"),
            (Rows{{"t:KONTRAH.DBF", "t:kontrah", "i:2", "t:ok"},
                  {"t:TOWARY.DBF", "t:towary", "i:3", "t:ok"},
                  {"t:ARCHIWUM/RUCHY.DBF", "t:archiwum_ruchy", "i:3", "t:ok"},
                  {"t:", "t:tras_salvaged", "i:0", "t:ok"}}));
}

}  // namespace
}  // namespace export_testing
