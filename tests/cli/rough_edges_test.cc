// The edges of tras that a new user meets first: which source an
// installation belongs to, commands that messages suggest, the ways a table
// may be named, short and mixed-case options, data sets named with the
// other separator, and a reader that goes away.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "cli/terminal_diagnostics.h"
#include "host/base/diagnostics.h"
#include "host/base/host_error.h"
#include "host/base/output_stream.h"
#include "host/base/progress.h"
#include "host/base/warning.h"
#include "host/base/shell_words.h"
#include "platform/afx/utf8.h"
#include "tests/cli/tras_process.h"
#include "tests/support/dbf_writer.h"
#include "tests/support/temp_dir.h"

namespace tras_testing {
namespace {

using dbf_testing::DbfWriter;

// Sets the working directory to the source root, so that relative paths such as samples/LUMO
// resolve wherever the test is started.
ProcessOptions FromTheTree() {
  ProcessOptions options;
  options.cwd = TRAS_SOURCE_DIR;
  return options;
}

TEST(ShellWordsTest, ASuggestedWordPastesAsItself) {
  using tras_host::ShellPath;
  using tras_host::ShellWord;
  EXPECT_EQ(ShellWord("samples/LUMO"), "samples/LUMO");
  EXPECT_EQ(ShellWord("C:/FENN"), "C:/FENN");
  EXPECT_EQ(ShellWord("My Firm"), "'My Firm'");
  // A single quote cannot stand inside single quotes, so the word is closed, an escaped quote
  // added and the word opened again: 'it' then \' then 's'.
  EXPECT_EQ(ShellWord("it's"), "'it'\\''s'");
  EXPECT_EQ(ShellWord("$HOME;rm"), "'$HOME;rm'");
  EXPECT_EQ(ShellWord(""), "''");
  // ShellPath turns backslashes into slashes, which leaves this path with nothing to quote; the
  // space in the next one still needs quotes.
  EXPECT_EQ(ShellPath("C:\\FENN\\DANE"), "C:/FENN/DANE");
  EXPECT_EQ(ShellPath("samples\\Moja firma"), "'samples/Moja firma'");
}

// A source-1 installation in a folder whose name needs quoting.
class OddInstallTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DbfWriter()
        .CodePage(852)
        .Field(dbf_testing::NumField("SYMBOL", 5))
        .Field(dbf_testing::CharField("NAZWA", 40))
        .Record({1, "Jeden"})
        .WriteTo(dir_.Sub("Moja firma/DBFS"), "PODMIOTY", dbf_testing::NameCase::kUpper);
    // The result is dropped because the call is made only for the folder, the entity that the
    // first test asks for.
    dir_.Sub("Moja firma/DBFS/FIRM0001");
  }
  std::string install() const { return dir_.path() + "/Moja firma"; }
  dbf_testing::TempDir dir_;
};

TEST_F(OddInstallTest, ASuggestedCommandIsQuotedForTheShell) {
  ProcessResult r = RunTras({"periods", "lumo", install(), "FIRM0001"});
  EXPECT_EQ(r.exit_code, 1);
  // The closing quote and newline belong to the expected text: the suggestion must end right after
  // the quoted path, ready to paste.
  EXPECT_NE(r.err.find("the entities are listed by: tras entities lumo '" + install() + "'\n"), std::string::npos)
      << r.err;
}

TEST_F(OddInstallTest, TheTablesOfAnotherSourceAreNamed) {
  ProcessResult r = RunTras({"entities", "brix", install()});
  EXPECT_EQ(r.exit_code, 1);
  // SetUp gave PODMIOTY only SYMBOL and NAZWA, so the field that brix reads is absent. The message
  // shows the folder with a backslash, but the command it suggests uses a slash inside the quotes.
  EXPECT_NE(r.err.find("tras: table PODMIOTY of " + install() +
                       "\\dbfs has no field PO_NAZWAK, which source brix reads from it: the installation may "
                       "belong to another source (lumo, brix or fenn); check the table with: tras table '" +
                       install() + "/dbfs' PODMIOTY\n"),
            std::string::npos)
      << r.err;
}

TEST(TableNamesTest, ATableMayBeNamedWithItsExtensionOrByItsFile) {
  // Every command that names a table by folder and name takes the same forms
  // (tras fields shows the table's name as given on its first line).
  auto facts = [](const std::string& command, const std::string& out) {
    // Cuts up to the first newline, so out must hold one: substr throws when find returns npos.
    return command == "fields" ? out.substr(out.find('\n')) : out;
  };
  for (const std::string command : {"table", "fields"}) {
    SCOPED_TRACE(command);
    ProcessResult plain = RunTras({command, "samples/LUMO/DBFS", "PODMIOTY"}, FromTheTree());
    ASSERT_EQ(plain.exit_code, 0) << plain.err;
    // Each form must give what the plain folder and name gave. The last one also passes a format
    // in capitals, chosen per command so that it equals the command's default output.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{command, "samples/LUMO/DBFS", "PODMIOTY.DBF"},
          std::vector<std::string>{command, "samples/LUMO/DBFS", "podmioty.dbf"},
          std::vector<std::string>{command, "samples/LUMO/DBFS/PODMIOTY.DBF"},
          std::vector<std::string>{command, "samples\\LUMO\\DBFS\\podmioty.DBF", "--format",
                                   command == "table" ? "CSV" : "TSV"}}) {
      SCOPED_TRACE(args[1]);
      ProcessResult r = RunTras(args, FromTheTree());
      EXPECT_EQ(r.exit_code, 0) << r.err;
      EXPECT_EQ(facts(command, r.out), facts(command, plain.out));
    }
    // A folder alone is a usage error, with exit status 2, not the 1 of a run that fails.
    ProcessResult r = RunTras({command, "samples/LUMO/DBFS"}, FromTheTree());
    EXPECT_EQ(r.exit_code, 2);
    EXPECT_NE(r.err.find("names no table: give the folder and the table (tras " + command + " FOLDER TABLE)"),
              std::string::npos)
        << r.err;
  }
  // dump finds its table through source, installation and entity rather than a folder, so the
  // extension is checked for it separately.
  ProcessResult plain = RunTras({"dump", "lumo", "samples/LUMO", "firm0001", "KSIEGA"}, FromTheTree());
  ASSERT_EQ(plain.exit_code, 0) << plain.err;
  ProcessResult r = RunTras({"dump", "lumo", "samples/LUMO", "firm0001", "KSIEGA.DBF"}, FromTheTree());
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.out, plain.out);
}

// Whether text is valid UTF-8 throughout.
bool IsUtf8(const std::string& text) {
  for (std::size_t i = 0; i < text.size();) {
    // A length of 0 marks bytes that do not decode. Returning there also keeps the loop from
    // standing still, as i would not advance.
    std::size_t length = afx::DecodeUtf8(std::string_view(text).substr(i)).length;
    if (length == 0) return false;
    i += length;
  }
  return true;
}

TEST(FileNamesTest, ANameThatIsNoUtf8KeepsEveryOutputUtf8) {
  dbf_testing::TempDir dir;
  // 0xA8 is a UTF-8 continuation byte and cannot follow a plain letter. The escape ends before G,
  // which is no hexadecimal digit.
  const std::string name = "KSI\xa8GA";
  dbf_testing::DbfWriter().Field(dbf_testing::CharField("A", 4)).Record({"x"}).WriteTo(dir.path(), name,
                                                                                       dbf_testing::NameCase::kUpper);
  const std::string file = dir.File(name + ".DBF");
  const struct {
    std::vector<std::string> args;
    std::string shown;
  } cases[] = {
      {{"fields", file, "--format", "jsonl"}, "{\"table\":\"KSI\\udca8GA\","},
      {{"fields", file}, "table\tKSI\\xa8GA\n"},
      {{"table", file, "--format", "jsonl"}, "{\"A\":\"x\"}\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + c.args.back());
    ProcessResult r = RunTras(c.args);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_NE(r.out.find(c.shown), std::string::npos) << r.out;
    EXPECT_TRUE(IsUtf8(r.out)) << r.out;
    EXPECT_TRUE(IsUtf8(r.err)) << r.err;
  }
  // The same rule on the error path, where the name comes from the command line and no such table
  // exists.
  ProcessResult missing = RunTras({"table", dir.path(), std::string("N\xa8")});
  EXPECT_EQ(missing.exit_code, 1);
  EXPECT_NE(missing.err.find("Table \"N\\xa8\" was not found"), std::string::npos) << missing.err;
  EXPECT_TRUE(IsUtf8(missing.err)) << missing.err;
}

TEST(OptionsTest, ShortHelpAndFormatsInAnyCase) {
  EXPECT_EQ(RunTras({"-h"}).out, RunTras({"--help"}).out);
  EXPECT_EQ(RunTras({"table", "-h"}).out, RunTras({"table", "--help"}).out);
  ProcessResult r = RunTras({"periods", "lumo", "samples/LUMO", "firm0001", "--format", "JSONL"}, FromTheTree());
  EXPECT_EQ(r.exit_code, 0) << r.err;
  // rfind with position 0 can match only at the start, so this tests for a prefix.
  EXPECT_EQ(r.out.rfind("{\"name\":\"2023, listopad\",\"year\":\"2023\",\"month\":\"11\",", 0), 0u) << r.out;
}

TEST(DataSetTest, EitherSeparatorAndAnyCaseFindTheEntry) {
  // All lower case, all slashes, then both separators mixed with one trailing. The output below is
  // the same for each: the entry's own spelling, not the answer's.
  for (const char* answer : {"c:\\fenn\\dane\\firma2", "C:/FENN/DANE/FIRMA2", "C:\\Fenn/dane\\Firma2\\"}) {
    SCOPED_TRACE(answer);
    ProcessResult r = RunTras({"entities", "fenn", "C:\\FENN", "--drive", "C=samples", "--data-set", answer},
                              FromTheTree());
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.out, "c:\\fenn\\dane\\firma2\tPrzedsiębiorstwo Handlowe \"Żuraw\" Sp. z o.o.\n");
  }
}

TEST(OutputStreamTest, AReaderThatWentAwayIsNotAFullDisk) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  // With the reading end closed, a write to the pipe fails with EPIPE.
  close(fds[0]);
  struct sigaction ignore {}, previous {};
  // By default SIGPIPE would end the whole test program before the write could return its error.
  // The previous action is restored below.
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGPIPE, &ignore, &previous);
  std::string message;
  try {
    tras_host::OutputStream out(fds[1]);
    out.Write("row\n");
    // The flush belongs inside the try, since a buffered row may reach the pipe only here. If
    // nothing is thrown, message stays empty and the first check fails.
    out.Flush();
  } catch (const tras_host::HostError& e) {
    message = e.what();
  }
  sigaction(SIGPIPE, &previous, nullptr);
  close(fds[1]);
  EXPECT_NE(message.find("the program reading it has closed it"), std::string::npos) << message;
  EXPECT_EQ(message.find("free space"), std::string::npos) << message;
}

TEST(ProgressTest, ASignalThatEndsTheDumpEndsTheLineFirst) {
  int err[2];
  ASSERT_EQ(pipe(err), 0);
  // The signal must end a process, so a child draws the line and dies while the parent reads what
  // it wrote.
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // Standard error has to be the pipe before the diagnostics are made and anything is drawn.
    dup2(err[1], STDERR_FILENO);
    close(err[0]);
    tras_cli::TerminalDiagnostics terminal;
    tras_host::ScopedDiagnostics shown(&terminal);
    tras_host::Progress progress("BIG", 100000, true);
    progress.Update(tras_host::Progress::kCheckEvery);  // the line is drawn
    raise(SIGINT);
    _exit(0);  // not reached: the signal ends the process
  }
  // The parent's copy of the writing end must go, or read would never see the end of the pipe and
  // the loop would hang.
  close(err[1]);
  std::string seen;
  char buf[256];
  // Reads to the end before waiting, so the child cannot block on a full pipe while the parent
  // waits for it.
  for (ssize_t n; (n = read(err[0], buf, sizeof buf)) > 0;) seen.append(buf, static_cast<std::size_t>(n));
  close(err[0]);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  // The child must die of SIGINT itself, not exit normally, so that whoever started it can tell it
  // was interrupted.
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT) << status;
  // The carriage return and \033[K redraw the line in place; the final newline is what the signal
  // adds before the process ends.
  EXPECT_EQ(seen, "\r\033[Ktras: BIG: 4096 of 100000 rows\n");
}

// A host that installs its own sink gets the library's words as data, and
// one that installs none hears nothing on standard error.
class RecordingDiagnostics : public tras_host::Diagnostics {
 public:
  // Copies the text, since a view need not outlive the call. All calls append to the one list, so
  // the test can check their order too.
  void Message(std::string_view text) override { lines.emplace_back(text); }
  bool WantsProgress() const override { return true; }
  void ShowProgress(std::string_view text) override { lines.push_back("progress " + std::string(text)); }
  void EndProgress(bool keep) override { lines.push_back(keep ? "end kept" : "end cleared"); }
  std::vector<std::string> lines;
};

TEST(DiagnosticsTest, TheLibrarysWordsGoToTheSinkInForce) {
  RecordingDiagnostics sink;
  {
    tras_host::ScopedDiagnostics shown(&sink);
    tras_host::OutputStream out(STDOUT_FILENO);
    tras_host::Warn(out, "warning: a\tb\x1b");
    // Wanted() answers for the sink in force, here true from WantsProgress.
    tras_host::Progress steps("checking table", 2, tras_host::Progress::Wanted());
    // Steps count from 0, so 1 is shown as "2 of 2".
    steps.ShowStep(1, "KSIEGA");
    tras_host::Progress rows("BIG", 10, true);
    // The count is not held to the total: 4096 of 10 is passed on as it is.
    rows.Update(tras_host::Progress::kCheckEvery);
    rows.Finish(4096, true);
  }
  // The warning arrives with its tab and escape byte untouched. "end kept" follows from the true
  // given to Finish; steps has no Finish, and its line is cleared when the block is left.
  EXPECT_EQ(sink.lines, (std::vector<std::string>{"warning: a\tb\x1b", "progress checking table 2 of 2: KSIEGA",
                                                  "progress BIG: 4096 of 10 rows", "progress BIG: 4096 rows of 10 records",
                                                  "end kept", "end cleared"}));
  // None installed: progress is not wanted and a warning is dropped.
  EXPECT_FALSE(tras_host::Progress::Wanted());
}

}  // namespace
}  // namespace tras_testing
