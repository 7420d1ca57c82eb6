/*
 * Turns the command line into an ExportRequest, runs it and reports the result. ReadRequest
 * gathers and checks the arguments, with ReadWhich deciding from the flags and the number of
 * positionals what is exported. RunExport then does the work and calls back into SummaryPrinter,
 * which shares the terminal's progress line with the summaries and must end that line before other
 * text is written. RunExportCommand last adds up the salvaged values and picks the exit status.
 */
#include "cli/export_command.h"

#include <charconv>
#include <cstdio>
#include <optional>
#include <string>

#include "host/base/host_error.h"
#include "host/base/diagnostics.h"
#include "host/base/visible_text.h"
#include "host/base/warning.h"
#include "host/export/export_destination.h"
#include "host/export/export_run.h"

namespace tras_cli {
namespace {

// The number of entities exported at a time, 1 when --jobs is absent. There is no upper limit here
// beyond what an int holds.
int ReadJobs(const ParsedArgs& args) {
  std::optional<std::string> text = args.Value("--jobs");
  if (!text) return 1;
  int n = 0;
  auto r = std::from_chars(text->data(), text->data() + text->size(), n);
  // from_chars stops at the first character it cannot use, so the end pointer has to be compared
  // too: "4x" parses as 4 but stops before the x and is refused. An empty text, "+4" and a number
  // too large for int fail by the error code, "0" by the last test.
  if (r.ec != std::errc() || r.ptr != text->data() + text->size() || n < 1) {
    ThrowUsage("'" + *text + "' is no number of jobs for --jobs: give 1 or more, e.g. --jobs 4");
  }
  return n;
}

// --connections N: a whole number from 1 to 64.
int ParseConnections(const std::string& text) {
  int n = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
  // Both ends are allowed: 64 passes, 65 does not. The end test refuses a text such as "4,5", of
  // which from_chars would read just the 4.
  if (ec != std::errc() || end != text.data() + text.size() || n < 1 || n > 64) {
    ThrowUsage("--connections takes a whole number from 1 to 64, e.g. --connections 4");
  }
  return n;
}

// Which of the installation's entities, or the folder of tables whole:
// the positionals before DEST that say so.
void ReadWhich(const ParsedArgs& args, ExportRequest* r) {
  bool all = args.Has("--all");
  bool pending = args.Has("--pending");
  if (all && pending) ThrowUsage("give one of --all and --pending");
  // A folder of tables given without either flag also gets kOne, which is why its run prints no
  // line of entity counts at the end.
  r->which = all ? ExportRequest::Which::kAll : pending ? ExportRequest::Which::kPending : ExportRequest::Which::kOne;
  if (r->source == SourceKind::kFolder) {
    // --all and --pending are refused by the export itself, which names them.
    if (args.positionals.size() != 3 && !all && !pending) {
      ThrowUsage("a folder of tables is exported whole: tras export dbf FOLDER DEST");
    }
    return;
  }
  bool several = all || pending;
  // Three positionals are SOURCE INSTALL DEST, four are SOURCE INSTALL ENTITY DEST. The count is
  // checked exactly, since a forgotten entity would otherwise make DEST pass for one.
  std::size_t want = several ? 3 : 4;
  if (args.positionals.size() != want) {
    ThrowUsage(several ? "with --all or --pending, give no entity: tras export SOURCE INSTALL --all DEST"
                       : "name the entity and the destination: tras export SOURCE INSTALL ENTITY DEST, or give --all");
  }
  // The index is within range because want was 4 here. With --all or --pending the entity keeps
  // its default.
  if (!several) r->entity = args.positionals[2];
}

// Builds the request in an order that matters: ReadWhich looks at r.source, so the source is
// parsed before it, and the number of positionals is checked before the last one is taken as the
// destination.
ExportRequest ReadRequest(const ParsedArgs& args) {
  ExportRequest r;
  r.source = ParseSourceOrFolder(args.positionals[0]);
  r.install = args.positionals[1];
  ReadWhich(args, &r);
  r.recursive = args.Has("--recursive");
  // DEST is last in both shapes, at index 3 with an entity and at index 2 without, so back()
  // serves for both.
  r.destination = args.positionals.back();
  r.schema = args.Value("--schema");
  r.replace = args.Has("--replace");
  r.keep_going = args.Has("--keep-going");
  r.with_deleted = args.Has("--deleted");
  r.resume = args.Has("--resume");
  r.jobs = ReadJobs(args);
  if (std::optional<std::string> n = args.Value("--connections")) {
    // The destination is parsed here just to learn its kind; the request keeps the text. Without
    // --connections this check is skipped and the request's own default stands.
    if (ParseDestination(r.destination).kind != ExportDestination::Kind::kPostgres) {
      ThrowUsage("--connections is for PostgreSQL: a SQLite file is written by one connection");
    }
    r.connections = ParseConnections(*n);
  }
  return r;
}

// One line of the summary: name, row count, status. A table with 1234 rows whose target is
// "ksiega" gives two spaces and the name filled up to 26 characters, then the count right-aligned
// in ten places, then the status.
std::string TableLine(const TableResult& r) {
  char rows[64];
  std::snprintf(rows, sizeof rows, " %10llu  ", static_cast<unsigned long long>(r.rows));
  // A table that has no target name is shown by its source file, so that the line still says which
  // table is meant.
  std::string name = "  " + VisibleText(r.target_table.empty() ? r.source_file : r.target_table);
  // Short names are padded, while longer ones are kept whole and push the columns to the right;
  // resizing without the test would cut them.
  if (name.size() < 26) name.resize(26, ' ');
  std::string status = r.Status();
  if (!r.ok) status += ": " + VisibleText(r.error);
  // The note on salvaged values is for tables that arrived; a failed one shows its error instead.
  if (r.ok && r.salvaged_values > 0) status += " (" + std::to_string(r.salvaged_values) + " values as null)";
  return name + rows + status + "\n";
}

// Each entity's summary on standard error as its export ends, whole, after
// what out holds, so that it stands after the lines before it when both
// streams go to the same place; on a terminal, the run's progress line
// while tables are written.
class SummaryPrinter : public ExportListener {
 public:
  explicit SummaryPrinter(OutputStream& out) : out_(out), terminal_(CurrentDiagnostics()) {}
  // Ends a progress line left standing, also when RunExport throws, so that an error message does
  // not start in the middle of it.
  ~SummaryPrinter() override { EndLine(); }

  void OnEntityDone(const EntityExport& e) override {
    // Has to come before the other output, or the summary would continue the progress line. It
    // also runs for the failure that returns early below, leaving a fresh line for the message
    // about it.
    EndLine();
    out_.Flush();
    // Names and errors come from the data: written visibly, so that none can
    // end a line or command the terminal.
    std::string text = "tras: " + VisibleText(e.entity) + " into " + VisibleText(e.where);
    if (e.outcome == EntityOutcome::kSkipped) {
      text += ": skipped, " + VisibleText(e.reason) + "\n";
    } else if (e.outcome == EntityOutcome::kFailed && e.tables.empty()) {
      return;  // the failure's own line says it
    } else {
      text += ":\n";
      // A failed entity that has table results comes here as well, so its summary shows which
      // tables arrived and which did not.
      for (const TableResult& r : e.tables) text += TableLine(r);
    }
    std::fputs(text.c_str(), stderr);
    std::fflush(stderr);
  }

  bool WantsProgress() const override { return terminal_.WantsProgress(); }

  // Draws the whole line anew from the figures it is given. With 2 of 5 entities done, KSIEGA
  // being written and 3000 rows in 1.5 seconds it reads "export: 2 of 5 entities done; KSIEGA;
  // 3000 rows, 2000 rows/s".
  void OnProgress(const ExportProgress& p) override {
    std::string text = "export: " + std::to_string(p.done) + " of " + std::to_string(p.total) + " entities done";
    for (const std::string& table : p.current) text += "; " + table;
    text += "; " + std::to_string(p.rows) + " rows";
    // The rate waits for half a second, because a tiny divisor gives a wild figure and zero would
    // divide by zero. The cast drops the fraction.
    if (p.seconds > 0.5) text += ", " + std::to_string(static_cast<long long>(p.rows / p.seconds)) + " rows/s";
    terminal_.ShowProgress(text);
    drawn_ = true;
  }

 private:
  // May be called at any time and repeatedly: drawn_ makes it do nothing when no progress line
  // stands.
  void EndLine() {
    if (drawn_) terminal_.EndProgress(false);
    drawn_ = false;
  }

  OutputStream& out_;
  Diagnostics& terminal_;
  bool drawn_ = false;
};

int RunExportCommand(const ParsedArgs& args, OutputStream& out) {
  // Usage errors are thrown here, before the export has begun.
  ExportRequest request = ReadRequest(args);
  ExportSummary summary;
  {
    // The block ends the printer's life, and with it the progress line, before the warnings below
    // are written. The summary is declared outside so that it outlives the block.
    SummaryPrinter printer(out);
    summary = RunExport(request, &printer);
  }
  if (request.which != ExportRequest::Which::kOne) {
    Warn(out, std::to_string(summary.entities.size()) + " entities: " + std::to_string(summary.exported) +
                  " exported, " + std::to_string(summary.skipped) + " skipped, " + std::to_string(summary.failed) +
                  " failed");
  }
  // Values salvaged as null (--bad-values null, --missing-memo null) are
  // counted per table in tras_tables; the program tells their number and
  // exits with 1 when there are any. Those of the jobs' processes are told
  // here, where the program's own count does not see them.
  std::uint64_t salvaged = 0;
  // The sum takes in the tables of all entities in the summary, whatever their outcome.
  for (const EntityExport& e : summary.entities) {
    for (const TableResult& t : e.tables) salvaged += t.salvaged_values;
  }
  if (salvaged > 0 && request.jobs > 1) {
    Warn(out, std::to_string(salvaged) + " values could not be read and were delivered as null; tras_salvaged of "
                                         "each export names them");
  }
  // Both conditions count: an export in which every table arrived still ends with the data error
  // status when even one value was delivered as null.
  return summary.Whole() && salvaged == 0 ? kExitOk : kExitDataError;
}

}  // namespace

const Command& ExportCommand() {
  // The lambda fills the fields by name, once, at the first call; later calls return the same
  // object.
  static const Command kCommand = [] {
    Command c;
    c.name = "export";
    c.synopsis =
        "lumo|brix|fenn INSTALL ENTITY|--all|--pending DEST [--schema NAME] [--replace]\n"
        "            [--keep-going] [--resume] [--jobs N] [--connections N]\n"
        "       tras export dbf FOLDER DEST [--recursive] [--schema NAME] [--replace] [--keep-going]\n"
        "            [--resume] [--connections N]";
    c.description =
        "Writes every table of one entity (its own folder with its year tables, the common folder,\n"
        "the archive and CFG where the source has them) into a SQLite file or a PostgreSQL schema,\n"
        "typed, with the tables tras_entities, tras_periods, tras_tables, tras_salvaged and\n"
        "tras_export beside them, which say what arrived, what failed and where it came from. DEST\n"
        "is a file (out.sqlite, sqlite:PATH) or a PostgreSQL connection (postgresql://HOST/DATABASE\n"
        "or 'host=HOST dbname=DATABASE'); its password comes from ~/.pgpass, PGPASSFILE or\n"
        "PGPASSWORD, never from the command line. Each entity's export is atomic: a failure leaves\n"
        "its destination as it was. With --all or --pending every entity (or those not transferred\n"
        "yet) goes into a schema of its own (--schema 'client_{entity}' to name them), or for\n"
        "SQLite into DEST/<entity>.sqlite (or the path DEST gives with {entity} in it); an entity\n"
        "that fails is reported and the others go on. A summary goes to standard error; the exit\n"
        "status is 0 only when every table of every entity arrived whole. Source dbf takes any\n"
        "folder of tables: every table of it (with --recursive, of every folder below it too,\n"
        "named by its folder: ARCHIWUM/RUCHY.DBF as archiwum_ruchy) into one file or schema,\n"
        "with tras_tables, tras_salvaged and tras_export beside them.";
    c.options = {
        {"--all", "", "every entity of the installation", false},
        {"--pending", "", "every entity not transferred yet (lumo, brix)", false},
        {"--recursive", "", "dbf: the tables of every folder below FOLDER too", false},
        {"--schema", "NAME", "the PostgreSQL schema (default: the entity's folder name in lower case); {entity} in it "
                             "stands for that name", false},
        {"--replace", "", "replace an existing file or schema of that name", false},
        {"--keep-going", "", "record a failed table as failed and go on with the others", false},
        {"--resume", "", "skip each entity whose export is whole and its source unchanged; redo the others", false},
        {"--jobs", "N", "export N entities at a time (default 1)", false},
        {"--connections", "N", "PostgreSQL: load the rows over N connections side by side (default 4)", false},
    };
    // The bounds cover both shapes of the command, and ReadWhich narrows them: three positionals
    // without --all or --pending pass here for lumo but are refused there.
    c.min_args = 3;
    c.max_args = 4;
    c.run = RunExportCommand;
    c.examples = {"tras export lumo samples/LUMO firm0001 firm0001.sqlite",
                  "tras export brix samples/BRIX HURT01 'host=/var/run/postgresql dbname=migration'",
                  "tras export lumo samples/LUMO --pending out/",
                  "tras export dbf samples/MAGAZYN magazyn.sqlite --recursive",
                  "tras export lumo clients/KOWALSKI --all 'dbname=migration' --schema 'kowalski_{entity}' --resume"};
    return c;
  }();
  return kCommand;
}

}  // namespace tras_cli
