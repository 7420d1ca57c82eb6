/*
 * Compares two states of an entity and reports the differences table by table. RunDiff has
 * ReadSides group the arguments into two sides and checks the options before it opens either side.
 * DiffSides then does the comparison and reports tables to a DiffPrinter, whose summary line
 * RunDiff writes last. The summary's counts also decide the exit status.
 */
#include "cli/diff_command.h"

#include <memory>

#include "cli/listing_options.h"
#include "host/base/host_error.h"
#include "host/base/source_session.h"
#include "host/diff/entity_diff.h"
#include "host/diff/export_side.h"
#include "host/diff/installation_side.h"
#include "host/export/export_destination.h"
#include "host/export/export_reader.h"
#include "host/format/fact_line.h"
#include "platform/afx/ascii.h"

namespace tras_cli {
namespace {

// Used both for tables that failed and, as failure_status, for the command as a whole, so that
// trouble is not mistaken for status 1, which means that differences were found.
constexpr int kDiffTrouble = 2;

// A side as the command line gives it: SOURCE INSTALL ENTITY, or DEST.
struct SideWords {
  // Tells which of the other fields count: kind, install and entity when true, dest alone when
  // false.
  bool installation = false;
  SourceKind kind = SourceKind::kLumo;
  std::string install, entity;
  std::string dest;
};

// The match is exact and in lower case. A word equal to one of these starts an installation, never
// an export of that name.
bool IsSourceWord(const std::string& word) { return word == "lumo" || word == "brix" || word == "fenn"; }

std::vector<SideWords> ReadSides(const std::vector<std::string>& words) {
  std::vector<SideWords> sides;
  // i moves by three words for an installation and by one for an export. In "trial.sqlite lumo
  // samples/LUMO firm0001" the first word is a side by itself, then lumo at index 1 takes the
  // words up to index 3, which gives two sides.
  for (std::size_t i = 0; i < words.size();) {
    SideWords s;
    if (IsSourceWord(words[i])) {
      // The entity stands at i + 2, so that index must exist: "lumo samples/LUMO" has two words,
      // and 2 >= 2 is refused.
      if (i + 2 >= words.size()) {
        ThrowUsage("an installation is given as SOURCE INSTALL ENTITY: '" + words[i] +
                   "' needs its installation folder and its entity; see: tras diff --help");
      }
      s.installation = true;
      s.kind = ParseSourceKind(words[i], true);
      s.install = words[i + 1];
      s.entity = words[i + 2];
      i += 3;
    } else {
      s.dest = words[i];
      i += 1;
    }
    sides.push_back(s);
  }
  // The command's limits on the number of arguments cannot ensure this: three exports are three
  // words, which is within 2 to 6. RunDiff relies on exactly two sides when it indexes them.
  if (sides.size() != 2) {
    ThrowUsage("give two sides, OLD and NEW, each an installation (SOURCE INSTALL ENTITY) or an export (FILE.sqlite, "
               "a PostgreSQL connection with --schema); see: tras diff --help");
  }
  return sides;
}

std::unique_ptr<DiffSide> OpenSide(const SideWords& words, const std::string& schema) {
  // An installation has no use for schema, so whatever is passed for it is dropped.
  if (words.installation) return std::make_unique<InstallationSide>(words.kind, words.install, words.entity);
  return std::make_unique<ExportSide>(ExportReader::Open(ParseDestination(words.dest), schema));
}

// --key TABLE=FIELD[,FIELD...], repeatable; names in any case.
std::map<std::string, std::vector<std::string>> ReadKeys(const ParsedArgs& args) {
  std::map<std::string, std::vector<std::string>> keys;
  for (const std::string& given : args.Values("--key")) {
    std::size_t eq = given.find('=');
    // Refuses a missing "=", an empty table name ("=lp") and an empty field list ("ksiega=").
    if (eq == std::string::npos || eq == 0 || eq + 1 == given.size()) {
      ThrowUsage("--key takes TABLE=FIELD[,FIELD...], e.g. --key ksiega=lp; got '" + given + "'");
    }
    // Table and field names are both lowered, so KSIEGA=LP and ksiega=lp give the same key, and
    // the check for a table named twice works across cases.
    std::string table = afx::AsciiLowered(given.substr(0, eq));
    std::vector<std::string> fields;
    std::string rest = given.substr(eq + 1);
    // The bound is <= so that a trailing comma is noticed. For "lp,data" start goes 0, 3, 8 and
    // the loop ends past size 7; for "lp," start becomes 3, equal to the size, and the empty field
    // found there is refused.
    for (std::size_t start = 0; start <= rest.size();) {
      std::size_t comma = std::min(rest.find(',', start), rest.size());
      std::string field = rest.substr(start, comma - start);
      while (!field.empty() && field.front() == ' ') field.erase(0, 1);
      while (!field.empty() && field.back() == ' ') field.pop_back();
      if (field.empty()) ThrowUsage("--key " + given + " names an empty field");
      fields.push_back(afx::AsciiLowered(field));
      start = comma + 1;
    }
    // emplace leaves an existing entry alone and reports false, so a second --key for a table is
    // an error and does not replace the first.
    if (!keys.emplace(table, fields).second) ThrowUsage("--key names table " + table + " twice");
  }
  return keys;
}

std::string Joined(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& n : names) text += (text.empty() ? "" : ",") + n;
  return text;
}

// What a table's line adds for people: why it is as it is.
std::string NoteOf(const TableDiff& t) {
  // An error or a renumbering is the whole note; for the other statuses the remarks below are
  // gathered, parted by "; ".
  switch (t.status) {
    case TableDiff::Status::kError: return t.error;
    case TableDiff::Status::kRenumbered:
      return "renumbered: " + std::to_string(t.moved) + " records are there under other record numbers (the table was "
             "packed); use --key " + t.table + "=FIELD,... to match them by fields that tell them apart";
    default: break;
  }
  std::string note;
  if (t.known_same != nullptr) note = std::string("known the same by its ") + t.known_same + ", its rows not read";
  if (!t.columns_added.empty()) note += (note.empty() ? "" : "; ") + std::string("columns added: ") + Joined(t.columns_added);
  if (!t.columns_removed.empty()) {
    note += (note.empty() ? "" : "; ") + std::string("columns removed: ") + Joined(t.columns_removed);
  }
  return note;
}

// Puts a count on the line twice: as a number under its key, and as a label with its word, such as
// "3 added".
void AddCount(FactLine& line, const char* key, std::uint64_t n, const char* label) {
  line.Number(key, static_cast<double>(n), false).Label(std::to_string(n) + " " + label);
}

// Writes one line per table as DiffSides reports it. The stream is held by reference and must
// outlive the printer.
class DiffPrinter : public DiffListener {
 public:
  DiffPrinter(ListingFormat format, OutputStream& out) : format_(format), out_(out) {}

  void OnTable(const TableDiff& t) override {
    FactLine line;
    line.Label("table").Text("kind", "table", false).Text("table", t.table).Text("status", StatusName(t.status));
    // Null says that a record count is not known, which 0 would not. The keys are written all the
    // same, so each table line has the same set of them whatever its status.
    if (t.status == TableDiff::Status::kRenumbered || t.status == TableDiff::Status::kError || !t.counted) {
      // Counts by record number would only tell the renumbering.
      line.Null("added", false).Null("removed", false).Null("changed", false).Null("unchanged", false);
      // The row totals are labelled here because the note speaks only of the records that moved.
      if (t.status == TableDiff::Status::kRenumbered) {
        line.Label(std::to_string(t.counts.old_rows) + " rows in OLD").Label(std::to_string(t.counts.new_rows) + " in NEW");
      }
    } else {
      AddCount(line, "added", t.counts.added, "added");
      AddCount(line, "removed", t.counts.removed, "removed");
      AddCount(line, "changed", t.counts.changed, "changed");
      AddCount(line, "unchanged", t.counts.unchanged, "unchanged");
    }
    line.Number("old_rows", static_cast<double>(t.counts.old_rows), false)
        .Number("new_rows", static_cast<double>(t.counts.new_rows), false)
        .Text("key", Joined(t.key), false)
        .Text("columns_added", Joined(t.columns_added), false)
        .Text("columns_removed", Joined(t.columns_removed), false)
        .Number("moved", static_cast<double>(t.moved), false);
    if (t.known_same != nullptr) {
      line.Text("known_same_by", t.known_same, false);
    } else {
      line.Null("known_same_by", false);
    }
    if (t.status == TableDiff::Status::kError) {
      line.Text("error", t.error, false);
    } else {
      line.Null("error", false);
    }
    std::string note = NoteOf(t);
    if (!note.empty()) line.Label(note);
    line.Write(format_, out_);
  }

  // To be called once the comparison is over, when the totals are complete. The kind field tells
  // this line from the table lines.
  void WriteSummary(const DiffSummary& s) {
    FactLine line;
    line.Label("summary").Text("kind", "summary", false);
    AddCount(line, "tables", s.tables, "tables");
    AddCount(line, "changed_tables", s.changed_tables, "differ");
    AddCount(line, "errors", s.errors, "errors");
    AddCount(line, "added", s.totals.added, "added");
    AddCount(line, "removed", s.totals.removed, "removed");
    AddCount(line, "changed", s.totals.changed, "changed");
    AddCount(line, "unchanged", s.totals.unchanged, "unchanged");
    line.Write(format_, out_);
  }

 private:
  ListingFormat format_;
  OutputStream& out_;
};

int RunDiff(const ParsedArgs& args, OutputStream& out) {
  // --deleted is a global option, so the parser accepts it for this command too, and it has to be
  // refused here.
  if (args.Has("--deleted")) {
    ThrowUsage("tras diff compares the records that are not deleted (a record deleted since shows as removed): "
               "leave out --deleted");
  }
  std::vector<SideWords> words = ReadSides(args.positionals);
  const std::vector<std::string>& schemas = args.Values("--schema");
  // Counted before any side is opened, to check the --schema values against the sides that can use
  // them.
  int postgres = 0;
  for (const SideWords& w : words) {
    if (!w.installation && ParseDestination(w.dest).kind == ExportDestination::Kind::kPostgres) ++postgres;
  }
  // One schema serves one or two PostgreSQL sides; two schemas need two such sides. With two
  // schemas and one PostgreSQL side, 2 != 1 and the command stops.
  if (schemas.size() > 1 && static_cast<int>(schemas.size()) != postgres) {
    ThrowUsage("give --schema once for every PostgreSQL side, or once for all of them");
  }
  if (!schemas.empty() && postgres == 0) ThrowUsage("--schema is for a PostgreSQL export: neither side is one");
  DiffOptions options;
  options.keys = ReadKeys(args);
  options.rows = args.Has("--rows");
  // --rows settles the format by itself; the check below refuses a --format that says otherwise.
  ListingFormat format = options.rows ? ListingFormat::kJsonl : ListingFormatOf(args);
  if (options.rows && args.Has("--format") && ListingFormatOf(args) != ListingFormat::kJsonl) {
    ThrowUsage("--rows writes JSON Lines: leave out --format, or give --format jsonl");
  }
  std::vector<std::unique_ptr<DiffSide>> sides;
  std::size_t pg_seen = 0;
  for (const SideWords& w : words) {
    bool pg = !w.installation && ParseDestination(w.dest).kind == ExportDestination::Kind::kPostgres;
    // A single schema goes to both sides, at index 0. With more, the check above ensures that both
    // sides are PostgreSQL, so pg_seen is 0 for OLD and 1 for NEW and stays within the list. An
    // empty text stands for no --schema.
    std::string schema = schemas.empty() ? "" : schemas[schemas.size() == 1 ? 0 : pg_seen];
    if (pg) ++pg_seen;
    sides.push_back(OpenSide(w, schema));
  }
  DiffPrinter printer(format, out);
  DiffSummary summary = DiffSides(*sides[0], *sides[1], options, &out, printer);
  printer.WriteSummary(summary);
  // Errors go before differences: with one failed table and three changed ones the status is 2,
  // not 1.
  if (summary.errors > 0) return kDiffTrouble;
  return summary.changed_tables > 0 ? 1 : kExitOk;
}

}  // namespace

const Command& DiffCommand() {
  static const Command kCommand = [] {
    Command c;
    c.name = "diff";
    c.synopsis =
        "OLD NEW [--key TABLE=FIELD,...] [--rows] [--schema NAME] [--format tsv|jsonl]\n"
        "            (OLD and NEW each lumo|brix|fenn INSTALL ENTITY, or an export: FILE.sqlite,\n"
        "            sqlite:PATH, a PostgreSQL connection)";
    c.description =
        "What changed between two states of an entity's tables: per table the records added,\n"
        "removed, changed and unchanged, and a summary. Each side is an installation (SOURCE\n"
        "INSTALL ENTITY, as the other commands take them) or an export that tras export wrote.\n"
        "Records are matched by their record number, or by the fields that --key names for a\n"
        "table; a table whose records were renumbered (packed) is told so. --rows lists the\n"
        "records themselves as JSON Lines. Exit status 0 when nothing changed, 1 when something\n"
        "did, 2 on an error.";
    c.options = {
        {"--key", "TABLE=FIELD,...", "match the records of TABLE by these fields, not by record number", true},
        {"--rows", "", "list every record that differs, as JSON Lines", false},
        {"--schema", "NAME", "the schema of a PostgreSQL export (once per PostgreSQL side, or once for all)", true},
        ListingFormatOption(),
    };
    // The fewest words are two exports of one word each, the most two installations of three words
    // each.
    c.min_args = 2;
    c.max_args = 6;
    c.run = RunDiff;
    c.examples = {"tras diff trial.sqlite lumo samples/LUMO firm0001",
                  "tras diff trial.sqlite lumo samples/LUMO firm0001 --key ksiega=lp --rows",
                  "tras diff lumo copy-of-march/LUMO firm0001 lumo samples/LUMO firm0001"};
    c.failure_status = kDiffTrouble;
    return c;
  }();
  return kCommand;
}

}  // namespace tras_cli
