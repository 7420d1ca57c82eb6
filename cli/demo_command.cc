/*
 * Runs a fixed list of tras commands over the sample installations and shows each command line
 * before its output. DemoSteps builds the list from the samples folder, and RunDemo goes through
 * it in order, passing tras steps to RunProgram and query steps to SqliteListing. Both kinds write
 * to the same stream, and standard error is joined to standard output during the walk. The steps
 * depend on their order, since the last one reads the file that the export before it wrote.
 */
#include "cli/demo_command.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "cli/program.h"
#include "host/base/host_error.h"
#include "host/base/shell_words.h"
#include "host/export/sqlite_listing.h"
#include "platform/afx/file_system.h"

namespace tras_cli {
namespace {

// Sends standard error to standard output for its lifetime.
class StderrToStdout {
 public:
  // dup keeps the old standard error open under another number, so the destructor can put it back.
  // When dup fails, saved_ is -1 and nothing is redirected.
  StderrToStdout() : saved_(::dup(STDERR_FILENO)) {
    if (saved_ >= 0) ::dup2(STDOUT_FILENO, STDERR_FILENO);
  }
  // The flush comes first so that text still buffered goes to standard output, where it belongs,
  // and not to the restored standard error.
  ~StderrToStdout() {
    std::fflush(stderr);
    if (saved_ < 0) return;
    ::dup2(saved_, STDERR_FILENO);
    ::close(saved_);
  }
  // A copy would restore and close the same saved descriptor a second time.
  StderrToStdout(const StderrToStdout&) = delete;
  StderrToStdout& operator=(const StderrToStdout&) = delete;

 private:
  int saved_;
};

int RunDemo(const ParsedArgs& args, OutputStream& out) {
  std::string samples = args.positionals.empty() ? "samples" : args.positionals[0];
  // All three folders are checked before anything is written, so a wrong folder gives one error
  // and not a walk that breaks off halfway.
  for (const char* install : {"LUMO", "BRIX", "FENN"}) {
    auto found = afx::fs::Resolve(samples + "/" + install);
    if (!found || !found->is_directory) {
      ThrowDataError("no sample installation " + std::string(install) + " in '" + samples +
                     "': run tras demo from the repository root, or name the samples folder (tras demo FOLDER); "
                     "tools/demo.sh builds them");
    }
  }
  // The steps' warnings stand where a terminal would show them: standard
  // error goes where the walk goes while it runs.
  out.Flush();
  // Text buffered for standard error before the walk must leave now; after the redirection it
  // would end up in the walk's output.
  std::fflush(stderr);
  StderrToStdout merged;
  bool first = true;
  for (const DemoStep& step : DemoSteps(samples)) {
    // A blank line goes before each comment but the first, which sets the groups of steps apart.
    if (!step.comment.empty()) {
      out.Write(std::string(first ? "" : "\n") + "# " + step.comment + "\n");
      first = false;
    }
    if (!step.sqlite.empty()) {
      out.Write("$ sqlite3 " + ShellQuoted(step.sqlite) + "\n");
      out.Write(SqliteListing(step.sqlite[0], step.sqlite[1]));
      // A query step has no tras arguments to run, so it ends here.
      continue;
    }
    if (step.args.empty()) continue;
    out.Write("$ tras " + ShellQuoted(step.args) + "\n");
    RunProgram(step.args, out);
  }
  return 0;
}

}  // namespace

// Words are joined by single spaces, each quoted on its own where needed: {"entities", "fenn",
// "C:\\FENN"} becomes entities fenn 'C:\FENN', because a backslash is not among the plain
// characters.
std::string ShellQuoted(const std::vector<std::string>& args) {
  std::string text;
  for (const std::string& a : args) {
    if (!text.empty()) text += ' ';
    text += ShellWord(a);
  }
  return text;
}

// The export step and the query step each call this, and must get the same path for the query to
// find the exported file. It throws when the system has no usable temporary folder.
std::string DemoSqliteFile() {
  return (std::filesystem::temp_directory_path() / "tras-demo-firm0001.sqlite").string();
}

// LUMO and BRIX are named by their paths under samples, but FENN by a path on drive C:, which its
// steps map with --drive. With samples as "samples" the map is C=samples, so C:\FENN stands for
// samples/FENN. A step that opens C:\FENN needs both drive arguments; the USERS step reads its
// folder directly and needs none.
std::vector<DemoStep> DemoSteps(const std::string& samples) {
  const std::string lumo = samples + "/LUMO";
  const std::string brix = samples + "/BRIX";
  const std::string fenn = "C:\\FENN";
  const std::string drive = "--drive";
  const std::string drive_map = "C=" + samples;
  return {
      {"Source 1, a tax book kept by months: its entities, then those not transferred yet", {}},
      {"", {"entities", "lumo", lumo}},
      {"", {"entities", "lumo", lumo, "--pending"}},
      {"Entity firm0001 made current: its periods (one per year, from its month table) and its tax book", {}},
      {"", {"periods", "lumo", lumo, "firm0001"}},
      {"", {"dump", "lumo", lumo, "firm0001", "KSIEGA"}},
      {"Source 2, bookkeeping with a table of fiscal years", {}},
      {"", {"entities", "brix", brix}},
      {"", {"periods", "brix", brix, "HURT01"}},
      {"", {"dump", "brix", brix, "HURT01", "DOK", "--year", "2023", "--format", "jsonl"}},
      {"Source 3, the sales program: its users name their data sets by paths on drive C:", {}},
      {"", {"table", samples + "/FENN/CFG", "USERS"}},
      {"With drive C: standing for " + samples + ", the choice of data set answered in advance", {}},
      {"", {"entities", "fenn", fenn, drive, drive_map, "--data-set", "c:\\fenn\\dane\\firma1"}},
      {"", {"dump", "fenn", fenn, "c:\\fenn\\dane\\firma1", "FAKTURY", drive, drive_map, "--format", "jsonl"}},
      {"The target's code of the F4 document type 12, then the whole map", {}},
      {"", {"doctype", "12"}},
      {"", {"doctype"}},
      {"Entity firm0001 exported into a SQLite file, typed and checked, then read with sqlite3", {}},
      {"", {"export", "lumo", lumo, "firm0001", DemoSqliteFile(), "--replace"}},
      {"",
       {},
       {DemoSqliteFile(),
        "SELECT lp, data, kontrahent, przychod, koszty FROM ksiega; "
        "SELECT source_file, target_table, rows, status FROM tras_tables"}},
  };
}

const Command& DemoCommand() {
  static const Command kCommand{
      "demo", "[SAMPLES]", 0, 1, RunDemo,
      "Walks the sample installations of all three sources (by default in the folder \"samples\"\n"
      "of the current folder): entities, those pending, one entity's periods and tables, the\n"
      "data sets of source 3 with the choice answered in advance, the document-type map, and\n"
      "one entity exported into a SQLite file in the temporary folder and read back. Each step\n"
      "is shown as the command that does it.",
      {},
      {"tras demo", "tras demo /path/to/samples"},
  };
  return kCommand;
}

}  // namespace tras_cli
