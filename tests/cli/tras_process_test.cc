// tras run as a process, as a user runs it: every command on the sample
// installations (written afresh by gen_samples), both output formats, every
// class of error with its exit status and its one line on standard error,
// and what it shows on a terminal.
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cli/demo_command.h"
#include "tests/cli/tras_process.h"
#include "tests/support/corruption.h"
#include "tests/support/dbf_writer.h"
#include "tests/support/temp_dir.h"

namespace tras_testing {
namespace {

namespace fs = std::filesystem;
using dbf_testing::Cell;
using dbf_testing::DbfWriter;

// The sample installations, generated once for all tests of the program.
const std::string& Samples() {
  // Built on the first call and before written, whose initializer needs the folder to exist. Later
  // calls skip both and return the same path.
  static dbf_testing::TempDir dir;  // removed at exit
  // If the generator fails, the throw leaves this static uninitialized, so the next call runs the
  // generator again. A test that needs the samples then fails with the generator's own error text
  // instead of a puzzling missing file.
  static const bool written = [] {
    std::string src = std::string(TRAS_SOURCE_DIR) + "/samples/";
    ProcessResult r =
        RunProcess(GEN_SAMPLES_BINARY,
                   {dir.path(), src + "lumo.txt", src + "brix.txt", src + "fenn.txt", src + "damaged.txt",
                    src + "trial.txt", src + "magazyn.txt"});
    if (r.exit_code != 0) throw std::runtime_error("gen_samples failed: " + r.err);
    return true;
  }();
  (void)written;
  return dir.path();
}

// Host paths, which need no drive mapping. Tests that name the FENN sample as C:\FENN pass
// DriveC() along with it.
std::string Lumo() { return Samples() + "/LUMO"; }
std::string Brix() { return Samples() + "/BRIX"; }
// The first equals sign ends the option name and the rest is its value, C=<samples folder>. With
// it C:\FENN stands for the FENN folder of the samples.
std::string DriveC() { return "--drive=C=" + Samples(); }

// Counts the lines that begin with prefix; an empty prefix counts all lines. For "a\nb\n" pos goes
// 0, 2, 4 and the loop stops at the size, so the count is 2 and the final newline adds no empty
// line.
int CountLines(const std::string& text, const std::string& prefix) {
  int n = 0;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find('\n', pos);
    // A last line without a newline still counts.
    if (end == std::string::npos) end = text.size();
    // compare stops at the end of the text, so a prefix longer than what is left does not match
    // and does not throw.
    if (text.compare(pos, prefix.size(), prefix) == 0) ++n;
    pos = end + 1;
  }
  return n;
}

// Success: exit 0, nothing on standard error.
void ExpectOutput(const std::vector<std::string>& args, const std::string& expected,
                  const std::string& expected_err = "") {
  ProcessResult r = RunTras(args);
  // Standard error is printed with a wrong exit status, since it tells why the run failed.
  EXPECT_EQ(r.exit_code, 0) << r.err;
  // Compared whole, so a warning the caller did not pass in expected_err fails the test too.
  EXPECT_EQ(r.err, expected_err);
  EXPECT_EQ(r.out, expected);
}

// The sample sales installation's users name one data set twice and one
// that is gone: every command that reads their list says so first.
std::string FennWarnings(const std::string& install = "C:\\FENN") {
  // The texts are compared exactly, so the order matters: the repeated row 3 before the missing
  // folder of row 5. The default for install is the spelling that the tests with DriveC() give on
  // the command line.
  return "tras: warning: users of " + install +
         ": row 3 names C:\\FENN\\DANE\\FIRMA1, the data set of row 1; it is listed once\n"
         "tras: warning: users of " + install +
         ": row 5 names C:\\FENN\\DANE\\ZLIKWIDOWANA, which is left out: there is no such folder\n";
}

// The sample tax book has no code-page mark: a dump says once that its page was guessed.
std::string KsiegaWarning(const std::string& folder, const std::string& table = "KSIEGA") {
  // Folder and table appear in the message as the run spelled them: dump joins the installation
  // and \dbfs\firm0001 with backslashes, while table repeats its own arguments, down to a
  // lower-case ksiega.
  return "tras: warning: table " + table + " of " + folder +
         " has no code-page mark; its text reads as 852, guessed from all of its text (confidence 99%); give "
         "--codepage N for another\n";
}

// Maps the path of each entry below root to its bytes. A folder gets a marker text, so an empty
// folder, or a file where a folder should be, shows up as a difference as well.
std::map<std::string, std::string> TreeFiles(const fs::path& root) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    // Relative names let two trees under different roots be compared key by key.
    std::string rel = fs::relative(entry.path(), root).string();
    files[rel] = entry.is_directory() ? "<folder>" : dbf_testing::ReadFile(entry.path().string());
  }
  return files;
}

TEST(SamplesTest, TheCommittedInstallationsAreWhatTheGeneratorWrites) {
  // Compared in both directions: the first loop finds files that are absent or changed in the
  // source tree, the second finds leftovers the generator no longer writes. A new sample
  // installation has to be added to this list to be covered.
  for (const char* install : {"LUMO", "BRIX", "FENN", "DAMAGED", "TRIAL", "MAGAZYN"}) {
    auto generated = TreeFiles(fs::path(Samples()) / install);
    auto committed = TreeFiles(fs::path(TRAS_SOURCE_DIR) / "samples" / install);
    // With nothing generated the first loop would have nothing to check.
    EXPECT_FALSE(generated.empty());
    for (const auto& [name, bytes] : generated) {
      // Asserted before the lookup below, because operator[] would quietly add an empty entry for
      // an absent name.
      ASSERT_TRUE(committed.count(name)) << install << "/" << name << " is not committed: run tools/demo.sh";
      // EXPECT_TRUE on the comparison, not EXPECT_EQ, keeps the raw bytes of a table out of the
      // failure message.
      EXPECT_TRUE(committed[name] == bytes) << install << "/" << name << " differs from the generator's: run tools/demo.sh";
    }
    for (const auto& [name, bytes] : committed) {
      EXPECT_TRUE(generated.count(name)) << install << "/" << name << " is committed but no longer generated";
    }
  }
}

TEST(SamplesTest, DosNamesAndTheTransferMarker) {
  // The names are checked in upper case, as they lie on the disk, although the commands print and
  // accept firm0001 in lower case. The two folders checked for KV.TRAS are the ones that
  // EntitiesTest expects as transferred.
  EXPECT_TRUE(fs::exists(Lumo() + "/DBFS/PODMIOTY.DBF"));
  EXPECT_TRUE(fs::exists(Lumo() + "/DBFS/FIRM0001/KSIEGA.FPT"));
  EXPECT_TRUE(fs::exists(Lumo() + "/DBFS/FIRM0002/KV.TRAS"));
  EXPECT_TRUE(fs::exists(Brix() + "/DBFS/APTEKA/KV.TRAS"));
}

// ---- entities ----

TEST(EntitiesTest, BookkeepingSources) {
  // The first column is what periods and dump take as the entity, in this very spelling:
  // ErrorsTest has FIRM0001 refused where firm0001 is listed.
  ExpectOutput({"entities", "lumo", Lumo()},
               "firm0001\tZakład Stolarski Józef Wąsik\tpending\n"
               "firm0002\tPiekarnia \"Złoty Kłos\" Sp. j.\ttransferred\n"
               "firm0003\tUsługi Transportowe Łukasz Żółć\tpending\n");
  ExpectOutput({"entities", "lumo", Lumo(), "--pending"},
               "firm0001\tZakład Stolarski Józef Wąsik\tpending\n"
               "firm0003\tUsługi Transportowe Łukasz Żółć\tpending\n");
  ExpectOutput({"entities", "brix", Brix()},
               "HURT01\tHurtownia Spożywcza „Śnieżka” Sp. z o.o.\tpending\n"
               "APTEKA\tApteka pod Łabędziem\ttransferred\n");
  ExpectOutput({"entities", "brix", Brix(), "--pending"}, "HURT01\tHurtownia Spożywcza „Śnieżka” Sp. z o.o.\tpending\n");
}

TEST(EntitiesTest, DataSetAnsweredAsTheListHoldsIt) {
  // Written as the users table has it, in another case, with or without its
  // trailing separator: all name the same entry.
  for (const char* answer : {"c:\\fenn\\dane\\firma2", "C:\\FENN\\DANE\\FIRMA2\\", "c:\\fenn\\dane\\firma2/"}) {
    // Whatever the spelling of the answer, the row shows the entry as the list holds it: lower
    // case, backslashes, no trailing separator.
    ExpectOutput({"entities", "fenn", "C:\\FENN", DriveC(), "--data-set", answer},
                 "c:\\fenn\\dane\\firma2\tPrzedsiębiorstwo Handlowe \"Żuraw\" Sp. z o.o.\n", FennWarnings());
  }
  // The default data set, offered although no user names it.
  ExpectOutput({"entities", "fenn", "C:\\FENN", DriveC(), "--data-set", "c:\\fenn\\dbfs"},
               "c:\\fenn\\dbfs\tFirma Przykładowa (dane wzorcowe)\n", FennWarnings());
}

TEST(EntitiesTest, DataSetThatIsNotOfferedListsTheEntries) {
  // Row 5 of the users table does name this folder, yet it cannot be chosen, since the folder does
  // not exist. The error lists the three that can.
  ProcessResult r = RunTras({"entities", "fenn", "C:\\FENN", DriveC(), "--data-set", "c:\\fenn\\dane\\zlikwidowana"});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.out, "");
  // The users' list says first why that folder is none of them.
  EXPECT_EQ(r.err,
            FennWarnings() +
                "tras: no data set 'c:\\fenn\\dane\\zlikwidowana' in C:\\FENN: the data sets are 'c:\\fenn\\dane\\firma1', "
                "'c:\\fenn\\dane\\firma2', 'c:\\fenn\\dbfs'; give one of them to --data-set\n");
}

TEST(EntitiesTest, NoChoiceWithoutAnAnswerOrATerminal) {
  // RunProcess gives the child /dev/null as standard input and a pipe as standard error, so there
  // is no terminal to show the dialog on.
  ProcessResult r = RunTras({"entities", "fenn", "C:\\FENN", DriveC()});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_NE(r.err.find("there are several ('c:\\fenn\\dane\\firma1', 'c:\\fenn\\dane\\firma2', 'c:\\fenn\\dbfs') and "
                       "no terminal to ask on; give one with --data-set FOLDER"),
            std::string::npos)
      << r.err;
  // Two lines of warnings and one of error.
  EXPECT_EQ(CountLines(r.err, ""), 3);
  // rfind with position 0 looks at the start of the text alone, so this is a starts-with test: the
  // warnings come before the error.
  EXPECT_EQ(r.err.rfind(FennWarnings(), 0), 0u) << r.err;
}

TEST(EntitiesTest, TheDialogIsShownWhereTheCommandLineSays) {
  // Nowhere: the error of a program that cannot ask.
  ProcessResult r = RunTras({"entities", "fenn", "C:\\FENN", DriveC(), "--dialog", "none"});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_NE(r.err.find("and no terminal to ask on; give one with --data-set FOLDER"), std::string::npos) << r.err;
  // A window where no display is reachable.
  for (const char* display : {"", ":99999"}) {
    // Made afresh in each turn, so one display does not carry over to the next. RunProcess removes
    // DISPLAY and WAYLAND_DISPLAY, so the empty case runs with no display named at all, whatever
    // desktop the tests are started from.
    ProcessOptions options;
    if (*display != '\0') options.env.push_back(std::string("DISPLAY=") + display);
    r = RunTras({"entities", "fenn", "C:\\FENN", DriveC(), "--dialog", "window"}, options);
    EXPECT_EQ(r.exit_code, 1) << display;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err,
              FennWarnings() +
                  "tras: cannot show the data sets of C:\\FENN in a window: no X display is reachable (DISPLAY); use "
                  "--dialog terminal, or give one of 'c:\\fenn\\dane\\firma1', 'c:\\fenn\\dane\\firma2', "
                  "'c:\\fenn\\dbfs' with --data-set FOLDER\n")
        << display;
  }
  // The terminal, asked for, reads standard input even when it is no terminal:
  // here a pipe that ends at once, which cancels.
  r = RunTras({"entities", "fenn", "C:\\FENN", DriveC(), "--dialog", "terminal"});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_NE(r.err.find("tras: no data set of C:\\FENN was chosen; the data sets are"), std::string::npos) << r.err;
  // With --data-set the dialog is answered wherever it would be shown.
  ExpectOutput({"entities", "fenn", "C:\\FENN", DriveC(), "--data-set", "c:\\fenn\\dbfs", "--dialog", "window"},
               "c:\\fenn\\dbfs\tFirma Przykładowa (dane wzorcowe)\n", FennWarnings());
}

TEST(EntitiesTest, WithoutTheDriveOnlyTheDefaultDataSetOpens) {
  // Given as a host path and without a drive mapping, so the data sets on C: cannot be reached.
  // The one left needs no choice, which is why the first run succeeds without --data-set.
  std::string fenn = Samples() + "/FENN";
  ExpectOutput({"entities", "fenn", fenn}, fenn + "\\dbfs\tFirma Przykładowa (dane wzorcowe)\n",
               "tras: warning: users of " + fenn +
                   " name data sets on drive C:, which no --drive maps; they are left out (give --drive C=FOLDER)\n");
  ProcessResult r = RunTras({"entities", "fenn", fenn, "--data-set", "c:\\fenn\\dane\\firma1"});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_NE(r.err.find("the only data set is '" + fenn + "\\dbfs'"), std::string::npos) << r.err;
}

TEST(EntitiesTest, TheTerminalAsksTheUser) {
  ProcessOptions options;
  // Input and standard error share one pseudo-terminal while standard output stays a pipe. The
  // dialog therefore arrives in on_terminal and in r.err, and r.out holds nothing but the chosen
  // row.
  options.stdin_terminal = true;
  options.stderr_terminal = true;
  bool typed = false;
  std::string screen;
  options.on_terminal = [&](const std::string& seen, const std::function<void(const std::string&)>& type) {
    // A chunk may end anywhere, even inside a word, so the search runs over all that has come so
    // far.
    screen += seen;
    // Answer once the dialog has shown its buttons: entry 2, then Enter.
    if (!typed && screen.find("Anuluj") != std::string::npos) {
      // The callback is called again for later output, and screen still holds the word then; the
      // flag keeps the answer from being typed twice.
      typed = true;
      // The Enter key sends a carriage return, not a newline.
      type("2\r");
    }
  };
  ProcessResult r = RunTras({"entities", "fenn", "C:\\FENN", DriveC()}, options);
  EXPECT_TRUE(typed) << r.err;
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.out, "c:\\fenn\\dane\\firma2\tPrzedsiębiorstwo Handlowe \"Żuraw\" Sp. z o.o.\n");
  EXPECT_NE(screen.find("Wybierz ścieżkę do zestawów danych"), std::string::npos) << screen;
}

// ---- periods ----

TEST(PeriodsTest, OnePerYearOfTheMonthTable) {
  // The month names are Polish because RunProcess sets LC_TIME to pl_PL.UTF-8.
  ExpectOutput({"periods", "lumo", Lumo(), "firm0001"},
               "name\tyear\tmonth\tfirst_day\tlast_day\tvariant\tlocked\tapproved\n"
               "2023, listopad\t2023\t11\t2023-11-01\t2023-11-30\t0\ttrue\tfalse\n"
               "2024, styczeń\t2024\t1\t2024-01-01\t2024-01-31\t0\ttrue\tfalse\n");
  ExpectOutput({"periods", "lumo", Lumo(), "firm0001", "--from-year", "2024"},
               "name\tyear\tmonth\tfirst_day\tlast_day\tvariant\tlocked\tapproved\n"
               "2024, styczeń\t2024\t1\t2024-01-01\t2024-01-31\t0\ttrue\tfalse\n");
}

TEST(PeriodsTest, FiscalYearsOfTheYearTable) {
  // These rows have no name and no month: each begins with a tab and has two tabs after the year.
  // The second fiscal year runs to 2024-02-29 because its February falls in a leap year.
  ExpectOutput({"periods", "brix", Brix(), "HURT01"},
               "name\tyear\tmonth\tfirst_day\tlast_day\tvariant\tlocked\tapproved\n"
               "\t2022\t\t2022-03-01\t2023-02-28\t1\tfalse\ttrue\n"
               "\t2023\t\t2023-03-01\t2024-02-29\t1\tfalse\tfalse\n");
  // The limit is compared with the year column, the one in which the fiscal year begins. The row
  // of 2022 is dropped although it ends in February 2023.
  ExpectOutput({"periods", "brix", Brix(), "HURT01", "--from-year", "2023"},
               "name\tyear\tmonth\tfirst_day\tlast_day\tvariant\tlocked\tapproved\n"
               "\t2023\t\t2023-03-01\t2024-02-29\t1\tfalse\tfalse\n");
}

// ---- dump and table ----

const char kKsiegaCsv[] =
    "LP,DATA,NR_DOWODU,KONTRAHENT,OPIS,PRZYCHOD,KOSZTY,UWAGI\r\n"
    "1,2024-01-05,FV 1/2024,Stolbud Sp. z o.o.,Sprzedaż mebli,12300,,\r\n"
    "2,2024-01-18,14/01/2024,\"Tartak \"\"Dąb\"\" Wiesław Kęska\",Zakup drewna,,4520.5,\"Zapłacono przelewem.\n"
    "Termin: 14 dni.\"\r\n"
    "3,2024-02-29,FV 2/2024,Jan Łęcki,\"Naprawa krzeseł, 4 szt.\",860,,Ostatni dzień lutego roku przestępnego.\r\n"
    "5,2024-03-04,2/03/2024,\"Hurtownia Śrub \"\"Gwint\"\"\",Okucia i wkręty,,312.99,\r\n";

TEST(DumpTest, EntityTableAsCsvAndJsonLines) {
  const std::string warning = KsiegaWarning(Lumo() + "\\dbfs\\firm0001");
  // The CSV goes from LP 3 to LP 5, since record 4 is deleted. Rows end in CR LF, but the line
  // break inside the quoted UWAGI of row 2 stays a bare LF.
  ExpectOutput({"dump", "lumo", Lumo(), "firm0001", "KSIEGA"}, kKsiegaCsv, warning);
  // Of the incomes 12300, null, 860 and null, one is above 1000. Fields that CSV leaves empty come
  // out as null here. The warning is the same as for the whole table, though a single row is
  // written.
  ExpectOutput({"dump", "lumo", Lumo(), "firm0001", "KSIEGA", "--format", "jsonl", "--where", "PRZYCHOD > 1000"},
               "{\"LP\":1,\"DATA\":\"2024-01-05\",\"NR_DOWODU\":\"FV 1/2024\",\"KONTRAHENT\":\"Stolbud Sp. z o.o.\","
               "\"OPIS\":\"Sprzedaż mebli\",\"PRZYCHOD\":12300,\"KOSZTY\":null,\"UWAGI\":null}\n",
               warning);
}

TEST(DumpTest, YearTablesAndTheOtherFolders) {
  // The year picks the table to read: ErrorsTest asks for 2019 and is told that DOK19 was not
  // found. No warning is passed as expected, so one about the code page would fail this run.
  ExpectOutput({"dump", "brix", Brix(), "HURT01", "DOK", "--year", "2022", "--format", "jsonl"},
               "{\"DO_NUMER\":\"PZ 1/03/2022\",\"DO_DATA\":\"2022-03-02\",\"DO_TYP\":12,\"DO_KWOTA\":1850,"
               "\"DO_OPIS\":\"Dostawa mąki żytniej\"}\n");
  // With --common the table holds both entities, although the command names HURT01. The order by
  // PO_NAZWAK puts APTEKA first, while the entities command lists HURT01 first.
  ExpectOutput({"dump", "brix", Brix(), "HURT01", "PODMIOTY", "--common", "--order", "PO_NAZWAK"},
               "PO_NAZWAK,PO_NAZWA\r\nAPTEKA,Apteka pod Łabędziem\r\nHURT01,Hurtownia Spożywcza „Śnieżka” Sp. z o.o.\r\n");
  // The entity of fenn is found through the users' list, so dump gives the same two warnings as
  // entities does.
  ExpectOutput({"dump", "fenn", "C:\\FENN", "c:\\fenn\\dane\\firma1", "FAKTURY", "--archive", DriveC()},
               "FA_NUMER,FA_DATA,FA_NETTO,FA_VAT,FA_ZAPL,FA_UWAGI\r\n12/2023,2023-12-29,450,103.5,true,\r\n",
               FennWarnings());
  ExpectOutput({"dump", "fenn", "C:\\FENN", "c:\\fenn\\dane\\firma1", "OWNER", DriveC(), "--format", "jsonl"},
               "{\"FI_NAZWA\":\"Sklep Wielobranżowy \\\"Kłos\\\" Bożena Ćwik\",\"FI_NIP\":\"526-000-12-46\","
               "\"FI_LOGO\":\"R0lGODlhAQABAAAAACwAAAAAAQABAAACADs=\"}\n",
               FennWarnings());
  ProcessResult r = RunTras({"dump", "fenn", "C:\\FENN", "c:\\fenn\\dbfs", "USERS", "--config", DriveC()});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  // The header and five users; the last is the row 5 that FennWarnings speaks of.
  EXPECT_EQ(CountLines(r.out, ""), 6);
}

TEST(TableTest, AnyTableOfAnyFolder) {
  // Must give the same bytes as the dump of this entity; the warning differs in how the folder is
  // written.
  ExpectOutput({"table", Lumo() + "/DBFS/FIRM0001", "KSIEGA"}, kKsiegaCsv, KsiegaWarning(Lumo() + "/DBFS/FIRM0001"));
  // Folder and table are found in lower case although the disk has them in upper case. The filter
  // drops rows 1 and 3, which have no KOSZTY, and the descending order puts 4520.5 (LP 2) before
  // 312.99 (LP 5).
  ExpectOutput({"table", Lumo() + "/dbfs/firm0001", "ksiega", "--order", "KOSZTY DESC, LP", "--where",
                "KOSZTY IS NOT NULL", "--format", "jsonl"},
               "{\"LP\":2,\"DATA\":\"2024-01-18\",\"NR_DOWODU\":\"14/01/2024\",\"KONTRAHENT\":\"Tartak \\\"Dąb\\\" "
               "Wiesław Kęska\",\"OPIS\":\"Zakup drewna\",\"PRZYCHOD\":null,\"KOSZTY\":4520.5,\"UWAGI\":\"Zapłacono "
               "przelewem.\\nTermin: 14 dni.\"}\n"
               "{\"LP\":5,\"DATA\":\"2024-03-04\",\"NR_DOWODU\":\"2/03/2024\",\"KONTRAHENT\":\"Hurtownia Śrub "
               "\\\"Gwint\\\"\",\"OPIS\":\"Okucia i wkręty\",\"PRZYCHOD\":null,\"KOSZTY\":312.99,\"UWAGI\":null}\n",
               KsiegaWarning(Lumo() + "/dbfs/firm0001", "ksiega"));
}

TEST(TableTest, DeletedRowsOnRequest) {
  // With --deleted the output gains a _deleted column, and the row with LP 4, absent from
  // kKsiegaCsv, can be found.
  ProcessResult r = RunTras({"table", Lumo() + "/DBFS/FIRM0001", "KSIEGA", "--deleted", "--where", "LP = 4"});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.out,
            "LP,DATA,NR_DOWODU,KONTRAHENT,OPIS,PRZYCHOD,KOSZTY,UWAGI,_deleted\r\n"
            "4,2024-03-01,FV 3/2024,Błędny wpis,Anulowano,1,,,true\r\n");
}

TEST(TableTest, CodePageOfTablesWithoutAMark) {
  dbf_testing::TempDir dir;
  // CodePage is the page the text is encoded in, CodePageMark the byte stored in the header.
  // Setting them apart makes tables whose mark is absent (0), wrong or unknown.
  DbfWriter().CodePage(1250).CodePageMark(0).Field(dbf_testing::CharField("NAZWA", 20)).Record({"Łódź ŚĆ"}).WriteTo(
      dir.path(), "T");
  ExpectOutput({"table", dir.path(), "T", "--codepage", "1250"}, "NAZWA\r\nŁódź ŚĆ\r\n");
  // Read in 852, the same bytes are other letters.
  ProcessResult r = RunTras({"table", dir.path(), "T", "--codepage", "852"});
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_NE(r.out, "NAZWA\r\nŁódź ŚĆ\r\n");
  // A page given by name is no guess, so there is nothing to warn of.
  EXPECT_EQ(r.err, "");
  // By default (and with auto) the page is told from the text, and the dump says so.
  for (const char* setting : {"", "auto"}) {
    std::vector<std::string> args = {"table", dir.path(), "T"};
    // The empty setting leaves the option out, which must act just like auto.
    if (*setting) args.insert(args.end(), {"--codepage", setting});
    r = RunTras(args);
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.out, "NAZWA\r\nŁódź ŚĆ\r\n");
    EXPECT_EQ(r.err, "tras: warning: table T of " + dir.path() +
                         " has no code-page mark; its text reads as 1250, guessed from all of its text (confidence 99%); "
                         "give --codepage N for another\n");
  }
  // --force-codepage reads a table in its page whatever the mark says.
  DbfWriter().CodePage(1250).CodePageMark(0x64).Field(dbf_testing::CharField("NAZWA", 20)).Record({"Łódź"}).WriteTo(
      dir.path(), "WRONG");
  // The mark is overruled without a warning.
  ExpectOutput({"table", dir.path(), "WRONG", "--force-codepage", "1250"}, "NAZWA\r\nŁódź\r\n");
  // A mark the engine does not know is said, not read silently as 852.
  DbfWriter().CodePage(852).CodePageMark(0x7B).Field(dbf_testing::CharField("NAZWA", 20)).Record({"Kraków"}).WriteTo(
      dir.path(), "ODD");
  r = RunTras({"table", dir.path(), "ODD", "--codepage", "852"});
  EXPECT_EQ(r.out, "NAZWA\r\nKraków\r\n");
  // Unlike a table with no mark, this one warns even though --codepage names the page.
  EXPECT_EQ(r.err, "tras: warning: table ODD of " + dir.path() +
                       " has the code-page mark 0x7B, which the engine does not know; its text reads as 852 "
                       "(--codepage)\n");
}

TEST(TableTest, ProgressOnlyOnATerminal) {
  dbf_testing::TempDir dir;
  {
    // The block ends the life of the writer before tras opens the table.
    dbf_testing::TableSpec layout;
    layout.fields = {dbf_testing::NumField("N", 6)};
    dbf_testing::DbfStreamWriter w(layout, dir.path(), "BIG");
    // 10000 ordinary rows and two added with true, which makes them deleted: 10002 records in all.
    // The expected messages below count with these numbers.
    for (int i = 0; i < 10000; ++i) w.Add({Cell(i)});
    w.Add({Cell(-1)}, true);
    w.Add({Cell(-2)}, true);
    w.Finish();
  }
  ProcessResult piped = RunTras({"table", dir.path(), "BIG"});
  EXPECT_EQ(piped.exit_code, 0);
  EXPECT_EQ(piped.err, "");
  // The header and 10000 rows; the two deleted ones are left out.
  EXPECT_EQ(CountLines(piped.out, ""), 10001);

  ProcessOptions options;
  options.stderr_terminal = true;
  ProcessResult shown = RunTras({"table", dir.path(), "BIG"}, options);
  EXPECT_EQ(shown.exit_code, 0);
  // Progress goes to the terminal alone, so the rows are the same bytes as in the piped run.
  EXPECT_EQ(shown.out, piped.out);
  // The total counts records, deleted ones included, hence 10002 and not 10000.
  EXPECT_NE(shown.err.find("tras: BIG: 4096 of 10002 rows"), std::string::npos) << shown.err;
  // The last line says what its counts mean, and ends.
  EXPECT_NE(shown.err.find("tras: BIG: 10000 rows, 2 deleted left out\r\n"), std::string::npos) << shown.err;
  shown = RunTras({"table", dir.path(), "BIG", "--where", "N >= 5000"}, options);
  // N runs from 5000 to 9999, which is 5000 rows; the deleted records hold -1 and -2 and would not
  // match either. With a filter the line counts against all records and does not speak of deleted
  // ones. The terminal turns the final LF into CR LF.
  EXPECT_NE(shown.err.find("tras: BIG: 5000 rows of 10002 records\r\n"), std::string::npos) << shown.err;

  // With the rows on the same terminal, a progress line would garble them.
  options.stdout_terminal = true;
  // Rows and messages now arrive together in shown.err, and shown.out stays empty.
  shown = RunTras({"table", dir.path(), "BIG"}, options);
  EXPECT_EQ(shown.exit_code, 0);
  EXPECT_EQ(shown.err.find("tras: BIG"), std::string::npos);
  // Proves that the rows did reach the terminal, without which the check above would mean little.
  // The pattern stops at the first CR, because the terminal puts one more before the LF.
  EXPECT_NE(shown.err.find("\n9999\r"), std::string::npos);
}

TEST(TableTest, MemoryDoesNotGrowWithTheTable) {
  dbf_testing::TempDir dir;
  for (int rows : {5000, 60000}) {
    dbf_testing::TableSpec layout;
    layout.fields = {dbf_testing::NumField("N", 8), dbf_testing::CharField("NAZWA", 60), dbf_testing::DateField("D")};
    dbf_testing::DbfStreamWriter w(layout, dir.path(), "T" + std::to_string(rows));
    // Both tables have rows of the same layout, so the number of rows is what sets the two runs
    // apart.
    for (int i = 0; i < rows; ++i) w.Add({Cell(i), Cell("Przedsiębiorstwo Handlowe Żółw nr " + std::to_string(i)), Cell::Date(2024, 2, 29)});
    w.Finish();
  }
  ProcessOptions options;
  // Keeps the output out of this process as well: a child starts with the memory its parent holds,
  // so a collected result would raise the peak of the next run.
  options.discard_stdout = true;
  for (const char* format : {"csv", "jsonl"}) {
    ProcessResult small = RunTras({"table", dir.path(), "T5000", "--format", format}, options);
    ProcessResult large = RunTras({"table", dir.path(), "T60000", "--format", format}, options);
    // A run that failed early would have a low peak, and the comparison below would pass or fail
    // for the wrong reason.
    ASSERT_EQ(small.exit_code, 0) << small.err;
    ASSERT_EQ(large.exit_code, 0) << large.err;
    // Twelve times the rows (about 4 MB more output) may not cost 2 MB more:
    // the rows stream through a few fixed batches.
    EXPECT_LT(large.max_rss_kb, small.max_rss_kb + 2048)
        << format << ": " << small.max_rss_kb << " KB for 5000 rows, " << large.max_rss_kb << " KB for 60000";
  }
}

// ---- doctype, help, version, demo ----

TEST(DoctypeTest, OneCodeOrTheMap) {
  ExpectOutput({"doctype", "12"}, "6\n");
  ExpectOutput({"doctype", "56"}, "21\n");
  ProcessResult r = RunTras({"doctype"});
  EXPECT_EQ(r.exit_code, 0);
  // The header and 21 pairs.
  EXPECT_EQ(CountLines(r.out, ""), 22);
  // 21 is the length of the expected text: 10 characters for the header line, 4 each for the lines
  // of 1 and 2, and 3 for the last pair without its newline.
  EXPECT_EQ(r.out.substr(0, 21), "f4\ttarget\n1\t1\n2\t2\n3\t3");
}

TEST(ProgramTest, HelpAndVersion) {
  ProcessResult r = RunTras({"--help"});
  EXPECT_EQ(r.exit_code, 0);
  // Goes through the program's own command list, so a new command is checked as soon as it is in
  // there.
  for (const tras_cli::Command* c : tras_cli::AllCommands()) {
    // The space after the name keeps a command from passing because a longer name begins with it.
    EXPECT_NE(r.out.find("tras " + c->name + " "), std::string::npos) << c->name;
    ProcessResult h = RunTras({c->name, "--help"});
    EXPECT_EQ(h.exit_code, 0);
    EXPECT_EQ(h.out.rfind("usage: tras " + c->name, 0), 0u) << h.out;
  }
  r = RunTras({"--version"});
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.out.rfind("tras ", 0), 0u);
}

TEST(DemoTest, IsItsStepsRunOneByOne) {
  std::string expected;
  bool first = true;
  // Built for the same folder the demo gets below, so that the paths in the echoed commands agree.
  // The steps run here first and then once more inside the demo, on the same files, so each must
  // print the same the second time.
  for (const tras_cli::DemoStep& step : tras_cli::DemoSteps(Samples())) {
    if (!step.comment.empty()) {
      // A blank line goes before each comment but the first.
      expected += std::string(first ? "" : "\n") + "# " + step.comment + "\n";
      first = false;
    }
    if (!step.sqlite.empty()) {
      // What the demo shows of the export is what sqlite3 itself lists.
      expected += "$ sqlite3 " + tras_cli::ShellQuoted(step.sqlite) + "\n";
      // execv does not search PATH, so the program is given by its full path. Where it cannot be
      // run, the child exits with 127 and the assertion stops the test.
      ProcessResult q = RunProcess("/usr/bin/sqlite3", step.sqlite);
      ASSERT_EQ(q.exit_code, 0) << q.err;
      expected += q.out;
      continue;
    }
    // A step with neither a query nor arguments is just a comment.
    if (step.args.empty()) continue;
    expected += "$ tras " + tras_cli::ShellQuoted(step.args) + "\n";
    ProcessResult r = RunTras(step.args);
    ASSERT_EQ(r.exit_code, 0) << tras_cli::ShellQuoted(step.args) << ": " << r.err;
    // A step warns before its rows, and the demo shows its warnings in place.
    expected += r.err + r.out;
  }
  // Warnings of the steps are part of the expected standard output; the demo's own standard error
  // must be empty.
  ExpectOutput({"demo", Samples()}, expected);
}

// ---- errors ----

struct ErrorCase {
  std::vector<std::string> args;
  // 2 for a command line that is wrong in itself, 1 for a failure met in the data or the engine.
  int exit_code;
  std::string message;  // a part of the one "tras: " line
};

void ExpectError(const ErrorCase& c) {
  ProcessResult r = RunTras(c.args);
  std::string shown = tras_cli::ShellQuoted(c.args);
  EXPECT_EQ(r.exit_code, c.exit_code) << shown << "\n" << r.err;
  // Warnings begin with "tras: " too, so a case whose run also warns does not fit here;
  // DamagedTest counts its lines itself.
  EXPECT_EQ(CountLines(r.err, "tras: "), 1) << shown << "\n" << r.err;
  EXPECT_NE(r.err.find(c.message), std::string::npos) << shown << "\n" << r.err;
  EXPECT_EQ(r.err.back(), '\n');
}

TEST(ErrorsTest, WrongCommandLinesExitWith2) {
  // Some cases name a table T or give fenn the LUMO folder: the mistake in the command line has to
  // be reported before the data matters. A case that slipped through to the data would end with 1
  // instead.
  const ErrorCase cases[] = {
      {{}, 2, "no command given"},
      {{"import"}, 2, "unknown command 'import'"},
      {{"table", Lumo()}, 2, "names no table: give the folder and the table"},
      {{"doctype", "1", "2"}, 2, "too many arguments for 'doctype'"},
      {{"table", Lumo(), "T", "--format", "xml"}, 2, "unknown output format 'xml'"},
      {{"table", Lumo(), "T", "--limit", "5"}, 2, "unknown option --limit"},
      {{"table", Lumo(), "T", "--where"}, 2, "option --where needs a value"},
      {{"table", Lumo(), "T", "--codepage", "1257"}, 2, "unknown code page '1257'"},
      {{"table", Lumo(), "T", "--force-codepage", "auto"}, 2, "unknown code page 'auto' for --force-codepage"},
      {{"table", Lumo(), "T", "--drive", "CC"}, 2, "bad drive mapping 'CC'"},
      {{"table", Lumo(), "T", "--drive", "C=/no/such/folder"}, 2, "no folder '/no/such/folder' for drive C"},
      {{"table", Lumo(), "a]b"}, 2, "'a]b' cannot be a table name"},
      {{"entities", "sage", Lumo()}, 2, "unknown source 'sage'"},
      {{"periods", "fenn", Lumo(), "x"}, 2, "source fenn has no entities of this kind"},
      {{"periods", "lumo", Lumo(), "firm0001", "--from-year", "dwa"}, 2, "'dwa' is no year"},
      {{"entities", "fenn", Lumo(), "--pending"}, 2, "--pending is for lumo and brix"},
      {{"entities", "fenn", Lumo(), "--dialog", "okno"}, 2, "unknown dialog place 'okno'"},
      {{"entities", "lumo", Lumo(), "--dialog", "none"}, 2, "--dialog is for source fenn"},
      {{"dump", "lumo", Lumo(), "firm0001", "T", "--common", "--archive"}, 2, "at most one of --common"},
      {{"dump", "lumo", Lumo(), "firm0001", "T", "--common", "--year", "2024"}, 2, "--year applies to"},
      {{"doctype", "300"}, 2, "'300' is no F4 document-type code"},
      {{"--pending", "entities"}, 2, "unknown option --pending before the command"},
  };
  for (const ErrorCase& c : cases) ExpectError(c);
}

TEST(ErrorsTest, DataAndEngineFailuresExitWith1) {
  // These command lines are well formed. Compare doctype 99, a code without a target, which ends
  // with 1, with doctype 300 above, which is no code at all and ends with 2.
  const ErrorCase cases[] = {
      {{"table", "/no/such/folder", "T"}, 1, "cannot open folder /no/such/folder: \"/no/such/folder\" is not a valid path"},
      {{"table", Lumo() + "/DBFS", "NOPE"}, 1, "(error 3011); check the table name"},
      {{"table", Lumo() + "/DBFS", "PODMIOTY", "--where", "NIEMA = 1"}, 1, "check the field names"},
      {{"table", Lumo() + "/DBFS", "PODMIOTY", "--where", "SYMBOL = = 1"}, 1, "check the --where and --order"},
      {{"entities", "lumo", Samples() + "/FENN"}, 1, "cannot read the entities of " + Samples() + "/FENN: table PODMIOTY"},
      {{"periods", "lumo", Lumo(), "FIRM0001"}, 1, "no entity of " + Lumo() + " has the folder 'FIRM0001'"},
      {{"dump", "lumo", Lumo(), "firm0003", "KSIEGA"}, 1, "cannot open table KSIEGA of"},
      {{"dump", "brix", Brix(), "HURT01", "DOK", "--year", "2019"}, 1, "Table \"DOK19\" was not found"},
      {{"doctype", "99"}, 1, "the F4 document type 99 has no target code"},
  };
  for (const ErrorCase& c : cases) ExpectError(c);
}

TEST(ErrorsTest, TheLibrarysMessageBoxGoesToStandardErrorToo) {
  ProcessResult r = RunTras({"entities", "lumo", "/no/such/install"});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.out, "");
  // The message of the library comes first and has no "tras: " before it; the program's own line
  // follows. The folder shows both separators because \dbfs is appended to the path as it was
  // typed.
  EXPECT_EQ(r.err,
            "Podana ścieżka nie jest poprawna.\n"
            "tras: cannot open the lumo installation /no/such/install: its folder /no/such/install\\dbfs does not "
            "open; name the installation folder (the one that holds DBFS)\n");
}

// A copy of the source-1 sample whose tables can be damaged.
class DamagedTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A whole copy for each test, since Samples() is shared by all tests and damage done there
    // would reach the others.
    fs::copy(Lumo(), dir_.path() + "/LUMO", fs::copy_options::recursive);
    install_ = dir_.path() + "/LUMO";
  }
  // Takes the path as it lies on the disk, in upper case and with forward slashes, because the
  // helpers open the file directly.
  std::string File(const std::string& rel) const { return install_ + "/" + rel; }

  // Goes away with the fixture, so each test starts from an undamaged copy.
  dbf_testing::TempDir dir_;
  std::string install_;
};

TEST_F(DamagedTest, ATableCutShortKeepsTheRowsBeforeTheCut) {
  std::string path = File("DBFS/FIRM0001/KSIEGA.DBF");
  // Cuts the end of the file and leaves the start alone, so the table still opens and the fault
  // shows when the reading gets to the cut.
  dbf_testing::ShrinkFile(path, fs::file_size(path) - 200);  // the last records go
  // Rows are written while the table is read. That is why this run has both output and exit status
  // 1, and why a caller must look at the status before using the rows.
  ProcessResult r = RunTras({"dump", "lumo", install_, "firm0001", "KSIEGA"});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.out.rfind("LP,DATA,", 0), 0u) << r.out;  // the rows before the cut were written
  EXPECT_EQ(CountLines(r.err, "tras: warning: "), 1) << r.err;  // the guessed code page
  // The warning begins with "tras: " as well, so the two are the warning and the error.
  EXPECT_EQ(CountLines(r.err, "tras: "), 2) << r.err;
  EXPECT_NE(r.err.find("reading table KSIEGA of"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("copy it again from the source machine"), std::string::npos) << r.err;
}

TEST_F(DamagedTest, ADamagedHeaderIsNamed) {
  std::string path = File("DBFS/PODMIOTY.DBF");
  // Bytes 8 and 9 of a DBF header hold its length. A value of 7 is less than even the fixed 32
  // bytes at the start, so the table is refused when it is opened and no row is written.
  dbf_testing::SetLe16InFile(path, 8, 7);  // header length shorter than its descriptors
  ProcessResult r = RunTras({"entities", "lumo", install_});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(CountLines(r.err, "tras: "), 1) << r.err;
  EXPECT_NE(r.err.find("cannot read the entities of " + install_ + ": table PODMIOTY"), std::string::npos) << r.err;
}

TEST_F(DamagedTest, AMonthOutOfRangeFailsThePeriods) {
  // Takes the place of the month table of firm0003. The upper-case name matters: on a file system
  // that tells case apart, another spelling would lie beside the old table instead of replacing
  // it.
  DbfWriter()
      .CodePage(852)
      .Field(dbf_testing::NumField("ROK", 2))
      .Field(dbf_testing::NumField("MIESIAC", 2))
      .Field(dbf_testing::LogicalField("MBLOKADA"))
      .Record({24, 1, true})
      .Record({24, 13, false})
      .WriteTo(install_ + "/DBFS/FIRM0003", "MIESIACE", dbf_testing::NameCase::kUpper);
  ProcessResult r = RunTras({"periods", "lumo", install_, "firm0003"});
  EXPECT_EQ(r.exit_code, 1);
  // The first record, month 1 of 24, is valid, yet nothing is printed: one bad month fails the
  // whole list.
  EXPECT_EQ(r.out, "");
  EXPECT_NE(r.err.find("loading the periods of firm0003"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("holds a year or month out of range"), std::string::npos) << r.err;
}

TEST_F(DamagedTest, AFieldValueThatIsNotOfItsTypeIsNamed) {
  std::string path = File("DBFS/FIRM0001/KSIEGA.DBF");
  // The date of the second record: flag, LP (5), DATA (8).
  dbf_testing::OverwriteInRecord(path, 1, 1 + 5, "2024XX18");
  // The bytes written start at offset 6 of the record with index 1, the second one, and cover the
  // eight digits of its date, 20240118. The record keeps its length, so the rows around it stay
  // readable.
  ProcessResult r = RunTras({"dump", "lumo", install_, "firm0001", "KSIEGA", "--format", "jsonl"});
  EXPECT_EQ(r.exit_code, 1);
  // A row in this format begins with a brace on a line of its own, so this counts rows: LP 1 came
  // out, and the reading stopped at LP 2.
  EXPECT_EQ(CountLines(r.out, "{"), 1) << r.out;  // the first row came out
  EXPECT_NE(r.err.find("(error 4002)"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("damaged at that record"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace tras_testing
