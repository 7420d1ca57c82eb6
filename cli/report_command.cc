/*
 * Defines the report command and runs it in three steps: the arguments become a ReportRequest,
 * GatherReport turns that into facts, and ReportPage turns the facts into one page held in memory.
 * The page is written before the facts are judged, so damage or a failed table changes the exit
 * status but does not withhold the report. Contradictory options are refused before any gathering
 * starts.
 */
#include "cli/report_command.h"

#include "cli/version.h"
#include "host/base/host_error.h"
#include "host/base/source_session.h"
#include "host/base/warning.h"
#include "host/export/export_destination.h"
#include "host/report/report_file.h"
#include "host/report/report_gathering.h"
#include "host/report/report_page.h"

namespace tras_cli {
namespace {

// Turns the arguments into the request, throwing a usage error for options that do not fit
// together. The order matters: each schema option is checked against a destination parsed just
// before it.
ReportRequest ReadRequest(const ParsedArgs& args) {
  ReportRequest r;
  r.kind = ParseSourceKind(args.positionals[0], true);
  r.install = args.positionals[1];
  // Everything after the kind and the installation is an entity. The command's minimum of two
  // positionals keeps this range valid; with exactly two the list is empty.
  r.entities.assign(args.positionals.begin() + 2, args.positionals.end());
  std::optional<std::string> dest = args.Value("--export");
  if (!dest) ThrowUsage("name the export the report covers: --export DEST, as given to tras export; see: tras report --help");
  r.dest = ParseDestination(*dest);
  r.schema = args.Value("--schema");
  if (r.schema && r.dest.kind != ExportDestination::Kind::kPostgres) ThrowUsage("--schema is for a PostgreSQL export");
  // An empty entity list is refused here as well, since it stands for every entity and not for
  // one.
  if (r.schema && r.entities.size() != 1) ThrowUsage("--schema names the schema of one entity: name that entity");
  if (auto since = args.Value("--since")) r.since = ParseDestination(*since);
  r.since_schema = args.Value("--since-schema");
  // A missing --since is tested first, because r.since may be dereferenced only when it holds a
  // value.
  if (r.since_schema && (!r.since || r.since->kind != ExportDestination::Kind::kPostgres)) {
    ThrowUsage("--since-schema is for a PostgreSQL export given to --since");
  }
  r.program = std::string("tras ") + kTrasVersion;
  return r;
}

// True only when the summary is clean, nothing was salvaged, and no covered entity has an export
// problem, a since problem or an exported table whose status differs from "ok". One such table is
// enough for false.
bool Clean(const ReportFacts& f) {
  if (!f.summary.Clean() || !f.salvaged.empty()) return false;
  for (const EntityFacts& e : f.covered) {
    if (!e.export_problem.empty() || !e.since_problem.empty()) return false;
    for (const ExportedTable& t : e.exported) {
      if (t.status != "ok") return false;
    }
  }
  return true;
}

int RunReport(const ParsedArgs& args, OutputStream& out) {
  std::optional<std::string> file = args.Value("--output");
  // Asked for before the gathering, so a forgotten -o costs no reading.
  if (!file || file->empty()) ThrowUsage("name the report's file: -o report.html (or -o - for standard output)");
  ReportRequest request = ReadRequest(args);
  ReportFacts facts = GatherReport(request);
  std::string page = ReportPage(facts);
  if (*file == "-") {
    out.Write(page);
  } else {
    WriteReportFile(*file, page);
    // Told through Warn, and only when the page went to a file; with "-" the page itself is the
    // output.
    Warn(out, "the report is in " + *file);
  }
  // Reached once the page is written: a report on damaged data exists and still ends with
  // kExitDataError.
  return Clean(facts) ? kExitOk : kExitDataError;
}

}  // namespace

const Command& ReportCommand() {
  static const Command kCommand = [] {
    Command c;
    c.name = "report";
    c.synopsis =
        "lumo|brix|fenn INSTALL [ENTITY...] --export DEST [--since OLD] -o FILE\n"
        "            [--schema NAME] [--since-schema NAME]";
    c.description =
        "The migration report to hand the client, as one self-contained HTML file (no network, no\n"
        "script, readable on screen and printed on A4): the installation and its entities with\n"
        "their periods on a time line, every table as tras info checks it (rows, deleted rows,\n"
        "code page, damage, salvaged values), what the export at DEST holds (as tras export wrote\n"
        "it: one entity's file or schema, or for several DEST/<entity>.sqlite or a schema each),\n"
        "and per month the records and sums of every table with a date field, as charts and\n"
        "figures. --since OLD adds what changed since the trial's export OLD (as tras diff tells\n"
        "it). Without ENTITY every entity is covered. Exit status 1 when anything is damaged,\n"
        "salvaged or failed (the report is written all the same).";
    c.options = {
        {"--export", "DEST", "the export the report covers, as given to tras export", false},
        {"--since", "OLD", "the trial's export: add what changed since (as tras diff tells it)", false},
        {"--output", "FILE", "the report's file, also -o FILE (- for standard output)", false},
        {"--schema", "NAME", "the PostgreSQL schema of the one entity's export (default: its name)", false},
        {"--since-schema", "NAME", "the PostgreSQL schema of the trial's export of the one entity", false},
    };
    // ReadRequest indexes the first two positionals unchecked and relies on this minimum, which
    // RunProgram enforces before the run.
    c.min_args = 2;
    // Kind and installation count too, which leaves room for 62 entities.
    c.max_args = 64;
    c.run = RunReport;
    c.examples = {"tras report lumo samples/LUMO firm0001 --export firm0001.sqlite -o report.html",
                  "tras report lumo samples/LUMO firm0001 --export cutover.sqlite --since trial.sqlite -o report.html"};
    return c;
  }();
  return kCommand;
}

}  // namespace tras_cli
