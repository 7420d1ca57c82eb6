/*
 * Runs the info command: settles which source the folder is, takes its inventory and prints the
 * findings as they come in. RunInfo hands an InfoListing to TakeInventory, which reports through
 * the listener methods; these turn a finding into a line and write it to the shared output stream
 * in the chosen format. The problems of the export check go through the same listing afterwards
 * and are added to the error count, so the summary has to be written last. The exit status is
 * taken from the same summary.
 */
#include "cli/info_command.h"

#include <memory>
#include <string>

#include "cli/listing_options.h"
#include "host/base/code_page_notice.h"
#include "host/base/host_error.h"
#include "host/base/output_stream.h"
#include "host/base/progress.h"
#include "host/base/shell_words.h"
#include "host/base/source_session.h"
#include "host/base/table_facts.h"
#include "host/base/warning.h"
#include "host/export/export_check.h"
#include "host/format/fact_line.h"
#include "host/inventory/inventory.h"
#include "host/inventory/source_detection.h"

namespace tras_cli {
namespace {

// The inventory as tras info lists it: one fact line per finding, in order,
// then the summary; progress on standard error while the tables are checked.
class InfoListing : public InventoryListener {
 public:
  // Keeps a reference to out, so the stream must outlive the listing.
  InfoListing(ListingFormat format, OutputStream& out) : format_(format), out_(out) {}

  void OnSource(SourceKind kind, const std::string& install) override {
    FactLine()
        .Label("source")
        .Text("kind", "source", false)
        .Text("source", SourceKindName(kind))
        .Text("install", install)
        .Write(format_, out_);
  }

  void OnEntity(const InventoryEntity& e) override {
    FactLine()
        .Label("entity")
        .Text("kind", "entity", false)
        .Text("folder", e.folder)
        .Text("name", e.name)
        .Text("status", e.status)
        .Write(format_, out_);
  }

  void OnDataSet(const InventoryEntity& d) override {
    FactLine()
        .Label("data_set")
        .Text("kind", "data_set", false)
        .Text("folder", d.folder)
        .Text("name", d.name)
        .Write(format_, out_);
  }

  void OnProblem(const std::string& text) override {
    FactLine().Label("error").Text("kind", "error", false).Text("error", text).Write(format_, out_);
  }

  void OnWarning(const std::string& text) override { Warn(out_, text); }

  void OnChecking(std::size_t done, std::size_t total, const std::string& table) override {
    // Made at the first call after a reset, with the total of that call; OnTable resets it, so the
    // next table checked gets a new one.
    if (!progress_) progress_ = std::make_unique<Progress>("checking table", total, Progress::Wanted());
    progress_->ShowStep(done, table);
  }

  void OnTable(const InventoryTable& r) override {
    // Drops the progress object before the table's line is written, as the two may share a
    // terminal.
    progress_.reset();
    FactLine line;
    line.Label("table")
        .Text("kind", "table", false)
        .Text("place", r.place)
        .Text("folder", r.folder, false)
        .Text("table", r.name);
    // A table that did not open has no facts, yet its line carries the same six keys, rows to
    // memo, in the order WriteOpened gives them; a key added there needs its null here.
    if (!r.opened) {
      line.Null("rows").Null("deleted").Null("code_page").Null("code_page_source").Null("confidence", false).Null("memo");
    } else {
      WriteOpened(r, line);
    }
    line.Bool("reads", r.Reads(), false).Text("check", r.CheckText());
    // The record number is given only for a damaged table and when above 0; otherwise the key
    // stays with null, so that a reader of the line still finds it.
    if (r.opened && r.check.m_bDamaged && r.check.m_lDamagedRecord > 0) {
      line.Number("damaged_record", r.check.m_lDamagedRecord, false);
    } else {
      line.Null("damaged_record", false);
    }
    if (r.opened && !r.check.m_strDamagedField.IsEmpty()) {
      line.Text("damaged_field", r.check.m_strDamagedField.str(), false);
    } else {
      line.Null("damaged_field", false);
    }
    // A table that did not open counts 0 salvaged values here, where its rows and deleted rows are
    // null.
    line.Number("salvaged", r.opened ? r.check.m_lSalvaged : 0);
    if (r.opened) {
      line.Number("records_beyond_count", r.info.m_lRecordsBeyondCount, false);
    } else {
      line.Null("records_beyond_count", false);
    }
    WriteTextReading(r, line);
    line.Write(format_, out_);
  }

  void WriteSummary(const InventorySummary& s) {
    // The last OnChecking need not have been followed by OnTable, so the progress object may still
    // be there.
    progress_.reset();
    // Each count goes in twice, as a number under its key and as words in a label: 3 tables give
    // tables 3 and "3 tables".
    FactLine()
        .Label("summary")
        .Text("kind", "summary", false)
        .Number("tables", static_cast<double>(s.tables), false)
        .Label(std::to_string(s.tables) + " tables")
        .Number("rows", static_cast<double>(s.rows), false)
        .Label(std::to_string(s.rows) + " rows")
        .Number("damaged", static_cast<double>(s.damaged), false)
        .Label(std::to_string(s.damaged) + " damaged")
        .Number("errors", static_cast<double>(s.errors), false)
        .Label(std::to_string(s.errors) + " other errors")
        .Write(format_, out_);
  }

 private:
  static void WriteOpened(const InventoryTable& r, FactLine& line) {
    const CDaoCodePageInfo& cp = r.info.m_codePage;
    // Builds the wording of the label: the source text, then a percentage when the page is a guess
    // and m_lHighBytes is above 0, then an unknown mark in front. With source text S, 87 percent
    // and a mark M it reads "unknown mark M, S 87%".
    std::string how = SourceText(cp);
    if (cp.IsGuess() && cp.m_lHighBytes > 0) how += " " + std::to_string(ConfidencePercent(cp)) + "%";
    if (cp.HasUnknownMark()) how = "unknown mark " + MarkText(cp).substr(0, 4) + ", " + how;
    std::string memo = MemoKindText(r.info.m_nMemoKind);
    if (r.info.m_bMemoMissing) memo += " missing";
    if (!r.info.m_strMemoDamage.IsEmpty()) memo += " damaged";
    // The confidence goes out as stored, while the label has it as a percentage.
    line.Number("rows", static_cast<double>(r.LiveRows()))
        .Number("deleted", r.info.m_lDeletedCount)
        .Number("code_page", cp.m_nCodePage)
        .Text("code_page_source", SourceText(cp), false)
        .Label(how)
        .Number("confidence", cp.m_dConfidence, false)
        .Text("memo", memo);
  }

  // How the text read reads in the table's page, for scripts: null where
  // it tells nothing.
  static void WriteTextReading(const InventoryTable& r, FactLine& line) {
    const CDaoTableCheck& c = r.check;
    // All six keys are written on each path: a table that did not open, or whose text was not
    // judged, has null for the whole group.
    if (!r.opened || !c.m_bTextJudged) {
      line.Null("text_reads_well", false).Null("text_confidence", false).Null("text_share", false);
      line.Null("text_language", false).Null("text_better_code_page", false).Null("text_better_language", false);
      return;
    }
    line.Bool("text_reads_well", c.m_bTextReadsWell != FALSE, false)
        .Number("text_confidence", c.m_dTextConfidence, false)
        .Number("text_share", c.m_dTextShare, false);
    if (c.m_strTextLanguage.empty()) {
      line.Null("text_language", false);
    } else {
      line.Text("text_language", c.m_strTextLanguage, false);
    }
    // Page 0 stands for no better page; the language belongs to that page, so the two are null
    // together.
    if (c.m_nTextBetterCodePage == 0) {
      line.Null("text_better_code_page", false).Null("text_better_language", false);
    } else {
      line.Number("text_better_code_page", c.m_nTextBetterCodePage, false)
          .Text("text_better_language", c.m_strTextBetterLanguage, false);
    }
  }

  ListingFormat format_;
  OutputStream& out_;
  std::unique_ptr<Progress> progress_;
};

int RunInfo(const ParsedArgs& args, OutputStream& out) {
  const ListingFormat format = ListingFormatOf(args);
  const bool recursive = args.Has("--recursive");
  SourceKind kind;
  std::string install;
  // With two arguments the first names the source; with one, the source is found from the folder.
  // The command declares 1 to 2 arguments, so positionals[0] is used without a test.
  if (args.positionals.size() == 2) {
    kind = ParseSourceOrFolder(args.positionals[0]);
    install = args.positionals[1];
  } else {
    install = args.positionals[0];
    kind = DetectSourceOrFolder(install, recursive);
  }
  // Tested once the kind is known, since a detected kind can conflict with --recursive just as a
  // named one can.
  if (recursive && kind != SourceKind::kFolder) {
    ThrowUsage("--recursive is for a folder of tables, and " + install + " is an installation of " +
               SourceKindName(kind) + "; to list all its tables as a folder of tables: tras info dbf " +
               ShellPath(install) + " --recursive");
  }
  InfoListing listing(format, out);
  InventorySummary summary = TakeInventory(kind, install, listing, recursive);
  // What the export needs beyond tables that read: so that a clean
  // inventory means that `tras export --all` (of a folder, `tras export
  // dbf`) exports every entity whole.
  summary.errors +=
      CheckExport(kind, install, [&](const std::string& text) { listing.OnProblem(text); }, recursive);
  listing.WriteSummary(summary);
  return summary.Clean() ? kExitOk : kExitDataError;
}

}  // namespace

const Command& InfoCommand() {
  // Built once, at the first call, and kept for the life of the program, so the returned reference
  // stays valid.
  static const Command kCommand = [] {
    Command c;
    c.name = "info";
    c.synopsis = "[lumo|brix|fenn|dbf] INSTALL|FOLDER [--recursive] [--format tsv|jsonl]";
    c.description =
        "An inventory of an installation: which source it is (found from its layout and tables\n"
        "unless given), its entities or data sets, and every table of every folder the library\n"
        "opens (common, each entity, archive, config): rows, deleted rows, code page (and how it\n"
        "was chosen), memo file, and whether every record reads, or where the first damage is;\n"
        "then a dry run of `tras export --all`: the periods of each entity, the names, and every\n"
        "value against what both targets hold. A summary line ends it. Exit status 1 when a table\n"
        "is damaged or cannot be read, or anything would keep an entity from exporting whole.\n"
        "A folder that is none of the three sources but holds tables is a folder of tables (dbf):\n"
        "the same for each of its tables (with --recursive, those of every folder below it too),\n"
        "each by its folder relative to the one given, and a dry run of `tras export dbf`.";
    c.options = {{"--recursive", "", "a folder of tables: the tables of every folder below it too", false},
                 ListingFormatOption()};
    c.min_args = 1;
    c.max_args = 2;
    c.run = RunInfo;
    c.examples = {"tras info samples/LUMO", "tras info fenn 'C:\\FENN' --drive C=samples --format jsonl",
                  "tras info samples/MAGAZYN --recursive"};
    return c;
  }();
  return kCommand;
}

}  // namespace tras_cli
