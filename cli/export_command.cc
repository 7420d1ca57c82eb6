#include "cli/export_command.h"

#include <charconv>
#include <cstdio>
#include <optional>
#include <string>

#include "host/base/host_error.h"
#include "host/base/visible_text.h"
#include "host/export/export_destination.h"
#include "host/export/export_run.h"

namespace tras_cli {
namespace {

// --connections N: a whole number from 1 to 64.
int ParseConnections(const std::string& text) {
  int n = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
  if (ec != std::errc() || end != text.data() + text.size() || n < 1 || n > 64) {
    ThrowUsage("--connections takes a whole number from 1 to 64, e.g. --connections 4");
  }
  return n;
}

ExportRequest ReadRequest(const ParsedArgs& args) {
  ExportRequest r;
  r.source = ParseSourceKind(args.positionals[0], true);
  r.install = args.positionals[1];
  bool all = args.Has("--all");
  bool pending = args.Has("--pending");
  if (all && pending) ThrowUsage("give one of --all and --pending");
  r.which = all ? ExportRequest::Which::kAll : pending ? ExportRequest::Which::kPending : ExportRequest::Which::kOne;
  bool several = all || pending;
  std::size_t want = several ? 3 : 4;
  if (args.positionals.size() != want) {
    ThrowUsage(several ? "with --all or --pending, give no entity: tras export SOURCE INSTALL --all DEST"
                       : "name the entity and the destination: tras export SOURCE INSTALL ENTITY DEST, or give --all");
  }
  if (!several) r.entity = args.positionals[2];
  r.destination = args.positionals.back();
  r.schema = args.Value("--schema");
  r.replace = args.Has("--replace");
  r.keep_going = args.Has("--keep-going");
  r.with_deleted = args.Has("--deleted");
  if (std::optional<std::string> n = args.Value("--connections")) {
    if (ParseDestination(r.destination).kind != ExportDestination::Kind::kPostgres) {
      ThrowUsage("--connections is for PostgreSQL: a SQLite file is written by one connection");
    }
    r.connections = ParseConnections(*n);
  }
  return r;
}

// Each entity's summary on standard error as its export ends, after what
// out holds, so that it stands after the lines before it when both streams
// go to the same place.
class SummaryPrinter : public ExportListener {
 public:
  explicit SummaryPrinter(OutputStream& out) : out_(out) {}

  void OnEntityDone(const EntityExport& e) override {
    out_.Flush();
    // Names and errors come from the data: written visibly, so that none can
    // end a line or command the terminal.
    std::string text = "tras: " + VisibleText(e.entity) + " into " + VisibleText(e.where) + ":\n";
    for (const TableResult& r : e.tables) {
      char line[64];
      std::snprintf(line, sizeof line, " %10llu  ", static_cast<unsigned long long>(r.rows));
      std::string name = "  " + VisibleText(r.target_table);
      if (name.size() < 26) name.resize(26, ' ');
      text += name + line + (r.ok ? "ok" : "failed: " + VisibleText(r.error)) + "\n";
    }
    std::fputs(text.c_str(), stderr);
    std::fflush(stderr);
  }

 private:
  OutputStream& out_;
};

int RunExportCommand(const ParsedArgs& args, OutputStream& out) {
  SummaryPrinter printer(out);
  // Values salvaged as null (--bad-values null, --missing-memo null) are
  // counted per table in tras_tables; the program tells their number and
  // exits with 1 when there are any.
  ExportSummary summary = RunExport(ReadRequest(args), &printer);
  return summary.Whole() ? kExitOk : kExitDataError;
}

}  // namespace

const Command& ExportCommand() {
  static const Command kCommand = [] {
    Command c;
    c.name = "export";
    c.synopsis =
        "lumo|brix|fenn INSTALL ENTITY|--all|--pending DEST [--schema NAME] [--replace]\n"
        "            [--keep-going] [--connections N]";
    c.description =
        "Writes every table of one entity (its own folder with its year tables, the common folder,\n"
        "the archive and CFG where the source has them) into a SQLite file or a PostgreSQL schema,\n"
        "typed, with the tables tras_entities, tras_periods and tras_tables beside them. DEST is a\n"
        "file (out.sqlite, sqlite:PATH) or a PostgreSQL connection (postgresql://HOST/DATABASE or\n"
        "'host=HOST dbname=DATABASE'); its password comes from ~/.pgpass, PGPASSFILE or PGPASSWORD,\n"
        "never from the command line. The export is atomic: a failure leaves DEST as it was. With\n"
        "--all or --pending every entity (or those not transferred yet) goes into a schema of its\n"
        "own, or for SQLite into DEST/<entity>.sqlite. A summary goes to standard error; the exit\n"
        "status is 0 only when every table arrived whole.";
    c.options = {
        {"--all", "", "every entity of the installation", false},
        {"--pending", "", "every entity not transferred yet (lumo, brix)", false},
        {"--schema", "NAME", "the PostgreSQL schema (default: the entity's folder name in lower case)", false},
        {"--replace", "", "replace an existing file or schema of that name", false},
        {"--keep-going", "", "record a failed table as failed and go on with the others", false},
        {"--connections", "N", "PostgreSQL: load the rows over N connections side by side (default 4)", false},
    };
    c.min_args = 3;
    c.max_args = 4;
    c.run = RunExportCommand;
    c.examples = {"tras export lumo samples/LUMO firm0001 firm0001.sqlite",
                  "tras export brix samples/BRIX HURT01 'host=/var/run/postgresql dbname=migration'",
                  "tras export lumo samples/LUMO --pending out/"};
    return c;
  }();
  return kCommand;
}

}  // namespace tras_cli
