#include "cli/info_command.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <optional>

#include "bookkeeping/ksiegowosc_param.h"
#include "cli/cli_error.h"
#include "cli/code_page_notice.h"
#include "cli/data_set_choice.h"
#include "cli/engine_error.h"
#include "cli/entity_rows.h"
#include "cli/fact_line.h"
#include "cli/folder_database.h"
#include "cli/listing_options.h"
#include "cli/output_stream.h"
#include "cli/source_session.h"
#include "cli/table_facts.h"
#include "cli/visible_text.h"
#include "cli/warning.h"
#include "platform/afx/exception.h"
#include "platform/afx/file_system.h"
#include "platform/dao/dao_database.h"
#include "platform/dao/dao_error_codes.h"
#include "platform/dao/dao_exception.h"
#include "platform/dao/dao_recordset.h"
#include "platform/dao/dao_table_def.h"
#include "sales/fenn_param.h"

namespace tras_cli {
namespace {

// A folder that the library opens, by the name the inventory gives it.
struct Place {
  std::string label;   // "common", an entity's folder, "archive", "config", a data set
  std::string folder;  // as the library names it
  std::string real;    // the folder it is on this machine, empty when it cannot be found
};

// What the inventory found of one table.
struct TableReport {
  std::string place;
  std::string folder;
  std::string name;
  bool opened = false;
  std::string open_error;
  // The file system stopped the table (access refused, a failing disk): no
  // damage of the table itself, so it counts among the other errors.
  bool file_failure = false;
  CDaoTableDefInfo info;
  CDaoTableCheck check;
};

// Whether an engine error tells of the file system (refused access, a
// failing disk) rather than of damage in a table.
bool IsFileFailure(long code) { return code == dao_error::kAccessDenied || code == dao_error::kDiskError; }

bool IsFolder(const std::string& path) {
  std::optional<afx::fs::Resolved> r = afx::fs::Resolve(path);
  return r && r->is_directory;
}

bool IsFile(const std::string& path) {
  std::optional<afx::fs::Resolved> r = afx::fs::Resolve(path);
  return r && !r->is_directory;
}

// The .dbf files of a folder (the extension in any case) that are not among
// the tables its database lists: those whose names no table name can name.
std::vector<std::string> UnlistedTableFiles(const std::string& folder, const std::vector<std::string>& tables) {
  std::vector<std::string> unlisted;
  std::optional<afx::fs::Resolved> dir = afx::fs::Resolve(folder);
  std::vector<afx::fs::DirEntry> entries;
  if (!dir || !afx::fs::CurrentEnv()->ListDirectory(dir->path, &entries)) return unlisted;
  for (const afx::fs::DirEntry& e : entries) {
    if (e.is_directory || e.name.size() <= 4 || !afx::fs::NamesEqualNoCase(e.name.substr(e.name.size() - 4), ".dbf")) {
      continue;
    }
    std::string stem = e.name.substr(0, e.name.size() - 4);
    if (std::find(tables.begin(), tables.end(), stem) == tables.end()) unlisted.push_back(e.name);
  }
  return unlisted;
}

// Which source an installation is, from its layout and tables: source 3
// names its users in CFG/USERS; sources 1 and 2 keep their entities in
// DBFS/PODMIOTY, source 1 by number (SYMBOL), source 2 by folder (PO_NAZWAK).
SourceKind DetectSource(const std::string& install) {
  afx::fs::Error error;
  std::optional<afx::fs::Resolved> where = afx::fs::Resolve(install, &error);
  if (!where && error.failure != afx::fs::Failure::kNotFound) {
    ThrowDataError("cannot tell which source " + install + " is: " + FileFailureText(error));
  }
  if (!where || !where->is_directory) {
    ThrowDataError("cannot tell which source " + install + " is: there is no folder " + install +
                   "; name the installation folder");
  }
  if (IsFile(install + "\\cfg\\users.dbf")) return SourceKind::kFenn;
  const std::string dbfs = install + "\\dbfs";
  if (!IsFile(dbfs + "\\podmioty.dbf")) {
    ThrowDataError("cannot tell which source " + install +
                   " is: it holds neither CFG/USERS.DBF (fenn) nor DBFS/PODMIOTY.DBF (lumo, brix); name the "
                   "installation folder, or give the source: tras info lumo|brix|fenn INSTALL");
  }
  CDaoDatabase db;
  CDaoTableDef def(&db);
  bool symbol = false, folder = false;
  try {
    OpenFolder(db, dbfs);
    def.Open("podmioty");
    for (short i = 0; i < def.GetFieldCount(); ++i) {
      CDaoFieldInfo f;
      def.GetFieldInfo(i, f);
      symbol = symbol || f.m_strName.CompareNoCase("SYMBOL") == 0;
      folder = folder || f.m_strName.CompareNoCase("PO_NAZWAK") == 0;
    }
  } catch (CException* e) {
    ThrowEngineError(e, "cannot tell which source " + install + " is: its entity table PODMIOTY does not open");
  }
  if (symbol != folder) return symbol ? SourceKind::kLumo : SourceKind::kBrix;
  ThrowDataError("cannot tell which source " + install +
                 " is: its entity table PODMIOTY has " + (symbol ? "both SYMBOL and PO_NAZWAK" : "neither SYMBOL nor PO_NAZWAK") +
                 "; give the source: tras info lumo|brix INSTALL");
}

// The progress line, on standard error when it is a terminal and standard
// output is not (a terminal that shows the inventory needs no second line).
class TableProgress {
 public:
  explicit TableProgress(std::size_t total)
      : total_(total), enabled_(::isatty(STDERR_FILENO) == 1 && ::isatty(STDOUT_FILENO) != 1) {}
  ~TableProgress() {
    if (drawn_) std::fputs("\r\033[K", stderr);
  }
  void Show(std::size_t done, const std::string& table) {
    if (!enabled_) return;
    std::fprintf(stderr, "\r\033[Ktras: checking table %zu of %zu: %s", done + 1, total_, VisibleText(table).c_str());
    std::fflush(stderr);
    drawn_ = true;
  }

 private:
  std::size_t total_;
  bool enabled_;
  bool drawn_ = false;
};

class Inventory {
 public:
  Inventory(SourceKind kind, std::string install, ListingFormat format, OutputStream& out)
      : kind_(kind), install_(std::move(install)), format_(format), out_(out) {}

  int Run() {
    std::unique_ptr<CTrasParam> param = OpenSource(kind_, install_);
    FactLine()
        .Label("source")
        .Text("kind", "source", false)
        .Text("source", SourceKindName(kind_))
        .Text("install", install_)
        .Write(format_, out_);
    if (kind_ == SourceKind::kFenn) {
      ListDataSetsOf(static_cast<CFennParam&>(*param));
    } else {
      ListEntitiesOf(static_cast<CKsiegowoscParam&>(*param));
    }
    std::string config = install_ + "\\cfg";
    if (IsFolder(config)) AddPlace("config", config);
    std::vector<TableReport> reports = CheckTables();
    for (const TableReport& r : reports) WriteTable(r);
    WriteSummary(reports);
    return damaged_ > 0 || failures_ > 0 ? kExitDataError : kExitOk;
  }

 private:
  // A folder whose tables the inventory checks, once: a folder that an
  // earlier place names already (source 2's entity of the empty folder text
  // is the common folder itself) keeps its tables under that place.
  void AddPlace(const std::string& label, const std::string& folder) {
    std::optional<afx::fs::Resolved> real = afx::fs::Resolve(folder);
    for (const Place& p : places_) {
      if (real && p.real == real->path) return;
    }
    places_.push_back({label, folder, real ? real->path : std::string()});
  }

  void Problem(const std::string& text) {
    ++failures_;
    FactLine().Label("error").Text("kind", "error", false).Text("error", text).Write(format_, out_);
  }

  // Each entity with its state as `tras entities` shows it: an entity whose
  // folder is missing or cannot be read is listed so, not as pending.
  void ListEntitiesOf(CKsiegowoscParam& book) {
    AddPlace("common", book.GetDbfsPath().str());
    std::vector<EntityRow> rows;
    try {
      rows = ListEntityRows(book, install_);
    } catch (const CliError& e) {
      Problem(e.what());
      return;
    }
    for (const EntityRow& row : rows) {
      std::string name;
      std::string path;
      try {
        SelectEntity(book, kind_, install_, row.folder);
        name = book.GetPodmiotName().str();
        path = book.GetPodmiotPath().str();
      } catch (const CliError& e) {
        Problem(e.what());
      }
      std::string state = row.pending ? "pending" : "transferred";
      if (!row.folder_trouble.empty()) state = row.folder_trouble;
      FactLine()
          .Label("entity")
          .Text("kind", "entity", false)
          .Text("folder", row.folder)
          .Text("name", name)
          .Text("status", state)
          .Write(format_, out_);
      if (path.empty()) continue;
      if (IsFolder(path)) {
        AddPlace(row.folder, path);
      } else {
        Problem("the folder " + path + " of entity " + row.folder + " is " +
                (row.folder_trouble.empty() ? "missing" : row.folder_trouble));
      }
    }
  }

  // Drive letters that the users' data-set paths name and no --drive maps:
  // the library leaves such data sets out, so the inventory says so.
  void WarnOfUnmappedDrives() {
    std::string drives;
    try {
      CDaoDatabase db;
      OpenFolder(db, install_ + "\\cfg");
      CDaoRecordset users(&db);
      users.Open(AFX_DAO_USE_DEFAULT_TYPE, "SELECT US_PTH2DBF FROM [USERS]", dbReadOnly);
      for (; !users.IsEOF(); users.MoveNext()) {
        COleVariant v = users.GetFieldValue(0);
        if (v.vt != VT_BSTR) continue;
        afx::fs::PathParts parts = afx::fs::SplitPath(std::string(v.TextView()));
        if (parts.drive != 0 && !afx::fs::DriveFolder(parts.drive) && drives.find(parts.drive) == std::string::npos) {
          drives += parts.drive;
        }
      }
    } catch (CException* e) {
      e->Delete();  // the table's own line tells what is wrong with it
      return;
    }
    for (char d : drives) {
      Warn(out_, std::string("warning: users of ") + install_ + " name data sets on drive " + d +
                     ":, which no --drive maps; they are left out (give --drive " + d + "=FOLDER)");
    }
  }

  void ListDataSetsOf(CFennParam& fenn) {
    WarnOfUnmappedDrives();
    std::vector<std::string> sets;
    try {
      sets = ListDataSets(fenn, install_);
    } catch (const CliError& e) {
      Problem(e.what());
      return;
    }
    for (const std::string& set : sets) {
      // A parameters object answers every folder question from the data set
      // chosen on it, so each data set is chosen on one of its own.
      std::unique_ptr<CTrasParam> own = OpenSource(SourceKind::kFenn, install_);
      CFennParam& one = static_cast<CFennParam&>(*own);
      DataSetChoice choice;
      try {
        choice = ChooseDataSet(one, install_, set);
      } catch (const CliError& e) {
        Problem(e.what());
        continue;
      }
      FactLine()
          .Label("data_set")
          .Text("kind", "data_set", false)
          .Text("folder", choice.folder)
          .Text("name", choice.company)
          .Write(format_, out_);
      AddPlace(choice.folder, one.GetDbfsPath().str());
      std::string archive = one.GetArchiwPath().str();
      if (IsFolder(archive)) AddPlace(choice.folder + " archive", archive);
    }
  }

  std::vector<TableReport> CheckTables() {
    struct Pending {
      std::size_t place;
      std::string name;
    };
    std::vector<Pending> tables;
    for (std::size_t p = 0; p < places_.size(); ++p) {
      CDaoDatabase db;
      try {
        OpenFolder(db, places_[p].folder);
        short n = db.GetTableDefCount();
        std::vector<std::string> names;
        for (short i = 0; i < n; ++i) {
          CDaoTableDefInfo info;
          db.GetTableDefInfo(i, info);
          names.push_back(info.m_strName.str());
          tables.push_back({p, names.back()});
        }
        for (const std::string& file : UnlistedTableFiles(places_[p].folder, names)) {
          Problem("table file " + file + " of " + places_[p].folder +
                  " is left out: its name cannot name a table (it holds a control character, a separator or "
                  "a colon); rename the file to check it");
        }
      } catch (CException* e) {
        std::string text = DescribeEngineError(e, "cannot list the tables of " + places_[p].folder);
        e->Delete();
        Problem(text);
      }
    }
    std::vector<TableReport> reports;
    TableProgress progress(tables.size());
    for (std::size_t t = 0; t < tables.size(); ++t) {
      const Place& place = places_[tables[t].place];
      progress.Show(t, tables[t].name);
      reports.push_back(CheckTable(place, tables[t].name));
    }
    return reports;
  }

  static TableReport CheckTable(const Place& place, const std::string& name) {
    TableReport r;
    r.place = place.label;
    r.folder = place.folder;
    r.name = name;
    CDaoDatabase db;
    CDaoTableDef def(&db);
    try {
      OpenFolder(db, place.folder);
      def.Open(name.c_str());
      // The check reads every record; only a table it could not read to
      // its end needs the flags of its records counted apart.
      def.GetInfo(r.info, AFX_DAO_PRIMARY_INFO);
      def.Verify(r.check);
      if (!r.check.m_bDamaged && r.check.m_lRecordsRead == r.info.m_lStoredRecordCount) {
        r.info.m_lDeletedCount = r.check.m_lDeletedRead;
      } else {
        def.GetInfo(r.info, AFX_DAO_ALL_INFO);
      }
      r.opened = true;
      if (!r.check.m_bDamaged && r.info.m_lRecordsBeyondCount > 0) {
        // The table reads to its header's count, but records of the file
        // stay unread: a migration that trusts the count would lose them.
        r.check.m_bDamaged = TRUE;
        r.check.m_lDamagedRecord = r.info.m_lRecordCount + 1;
        r.check.m_strDamage = CString("table \"" + r.info.m_strPath.str() + "\": " +
                                      RecordsBeyondCountText(r.info.m_lRecordsBeyondCount));
      }
    } catch (CException* e) {
      r.open_error = DescribeEngineError(e, "table " + name + " of " + place.folder + " does not open");
      const auto* dao = dynamic_cast<const CDaoException*>(e);
      if (dao != nullptr && dao->m_pErrorInfo != nullptr) r.file_failure = IsFileFailure(dao->m_pErrorInfo->m_lErrorCode);
      e->Delete();
    }
    return r;
  }

  static std::string CheckText(const TableReport& r) {
    if (!r.opened) return r.open_error;
    if (!r.check.m_bDamaged) return "reads";
    std::string where = "damaged";
    if (r.check.m_lDamagedRecord > 0) where += " at record " + std::to_string(r.check.m_lDamagedRecord);
    if (!r.check.m_strDamagedField.IsEmpty()) where += ", field " + r.check.m_strDamagedField.str();
    return where + ": " + r.check.m_strDamage.str();
  }

  void WriteTable(const TableReport& r) {
    if (r.file_failure || (r.check.m_bDamaged && IsFileFailure(r.check.m_nErrorCode))) {
      ++failures_;
    } else if (!r.opened || r.check.m_bDamaged) {
      ++damaged_;
    }
    FactLine line;
    line.Label("table")
        .Text("kind", "table", false)
        .Text("place", r.place)
        .Text("folder", r.folder, false)
        .Text("table", r.name);
    if (!r.opened) {
      line.Null("rows").Null("deleted").Null("code_page").Null("code_page_source").Null("confidence", false).Null("memo");
    } else {
      const CDaoCodePageInfo& cp = r.info.m_codePage;
      rows_ += r.info.m_lStoredRecordCount - r.info.m_lDeletedCount;
      std::string how = SourceText(cp);
      if (cp.IsGuess() && cp.m_lHighBytes > 0) how += " " + std::to_string(ConfidencePercent(cp)) + "%";
      if (cp.HasUnknownMark()) how = "unknown mark " + MarkText(cp).substr(0, 4) + ", " + how;
      std::string memo = MemoKindText(r.info.m_nMemoKind);
      if (r.info.m_bMemoMissing) memo += " missing";
      if (!r.info.m_strMemoDamage.IsEmpty()) memo += " damaged";
      line.Number("rows", r.info.m_lStoredRecordCount - r.info.m_lDeletedCount)
          .Number("deleted", r.info.m_lDeletedCount)
          .Number("code_page", cp.m_nCodePage)
          .Text("code_page_source", SourceText(cp), false)
          .Label(how)
          .Number("confidence", cp.m_dConfidence, false)
          .Text("memo", memo);
    }
    line.Bool("reads", r.opened && !r.check.m_bDamaged, false).Text("check", CheckText(r));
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
    line.Number("salvaged", r.opened ? r.check.m_lSalvaged : 0);
    if (r.opened) {
      line.Number("records_beyond_count", r.info.m_lRecordsBeyondCount, false);
    } else {
      line.Null("records_beyond_count", false);
    }
    line.Write(format_, out_);
  }

  void WriteSummary(const std::vector<TableReport>& reports) {
    FactLine()
        .Label("summary")
        .Text("kind", "summary", false)
        .Number("tables", static_cast<double>(reports.size()), false)
        .Label(std::to_string(reports.size()) + " tables")
        .Number("rows", static_cast<double>(rows_), false)
        .Label(std::to_string(rows_) + " rows")
        .Number("damaged", static_cast<double>(damaged_), false)
        .Label(std::to_string(damaged_) + " damaged")
        .Number("errors", static_cast<double>(failures_), false)
        .Label(std::to_string(failures_) + " other errors")
        .Write(format_, out_);
  }

  SourceKind kind_;
  std::string install_;
  ListingFormat format_;
  OutputStream& out_;
  std::vector<Place> places_;
  long long rows_ = 0;
  int damaged_ = 0;
  int failures_ = 0;
};

int RunInfo(const ParsedArgs& args, OutputStream& out) {
  const ListingFormat format = ListingFormatOf(args);
  SourceKind kind;
  std::string install;
  if (args.positionals.size() == 2) {
    kind = ParseSourceKind(args.positionals[0], true);
    install = args.positionals[1];
  } else {
    install = args.positionals[0];
    kind = DetectSource(install);
  }
  return Inventory(kind, install, format, out).Run();
}

}  // namespace

const Command& InfoCommand() {
  static const Command kCommand = [] {
    Command c;
    c.name = "info";
    c.synopsis = "[lumo|brix|fenn] INSTALL [--format tsv|jsonl]";
    c.description =
        "An inventory of an installation: which source it is (found from its layout and tables\n"
        "unless given), its entities or data sets, and every table of every folder the library\n"
        "opens (common, each entity, archive, config): rows, deleted rows, code page (and how it\n"
        "was chosen), memo file, and whether every record reads, or where the first damage is.\n"
        "A summary line ends it. Exit status 1 when a table is damaged or cannot be read.";
    c.options = {ListingFormatOption()};
    c.min_args = 1;
    c.max_args = 2;
    c.run = RunInfo;
    c.examples = {"tras info samples/LUMO", "tras info fenn 'C:\\FENN' --drive C=samples --format jsonl"};
    return c;
  }();
  return kCommand;
}

}  // namespace tras_cli
