/*
 * Takes the inventory first, since the entities it finds supply the default list of folders and
 * each entity's name and status. Then each covered folder is handled by itself: periods from the
 * installation, tables and monthly figures from its export, and, when asked for, the diff with the
 * trial's export. These steps catch host errors and keep their text as a problem beside the facts,
 * so that such a failure in one entity does not stop the others.
 */
#include "host/report/report_gathering.h"

#include <cstring>
#include <ctime>
#include <functional>
#include <memory>

#include "bookkeeping/ksiegowosc_param.h"
#include "core/rok_info.h"
#include "host/base/data_set_choice.h"
#include "host/base/host_error.h"
#include "host/base/salvage_report.h"
#include "host/diff/export_side.h"
#include "host/diff/installation_side.h"
#include "host/report/monthly_figures.h"
#include "platform/afx/ascii.h"
#include "platform/afx/file_system.h"
#include "platform/afx/quoted_bytes.h"
#include "platform/dao/dao_engine.h"

namespace tras_host {
namespace {

// Keeps every value the engine salvages while it lives, and tells it on to
// the callback in force before.
class SalvageCollector {
 public:
  // The callback captures this, so the object must stay where it is, hence the deleted copies.
  // Collectors must end in the reverse order of their making, since the destructor puts back the
  // callback it found.
  explicit SalvageCollector(std::vector<SalvagedFact>* into) : previous_(dao::Engine().on_salvaged) {
    dao::Engine().on_salvaged = [this, into](const dao::SalvagedValue& v) {
      into->push_back({v.table_path.str(), v.record, v.field.str(), afx::QuotedBytes(v.raw), SalvagedValueReason(v)});
      if (previous_) previous_(v);
    };
  }
  ~SalvageCollector() { dao::Engine().on_salvaged = previous_; }
  SalvageCollector(const SalvageCollector&) = delete;
  SalvageCollector& operator=(const SalvageCollector&) = delete;

 private:
  dao::SalvageCallback previous_;
};

// Copies what the inventory reports into the facts as it goes; entities and data sets share one
// list, told apart by data_sets.
class InventoryFacts : public InventoryListener {
 public:
  explicit InventoryFacts(ReportFacts* facts) : f_(*facts) {}
  void OnSource(SourceKind, const std::string&) override {}
  void OnEntity(const InventoryEntity& e) override { f_.entities.push_back(e); }
  void OnDataSet(const InventoryEntity& d) override {
    f_.data_sets = true;
    f_.entities.push_back(d);
  }
  void OnProblem(const std::string& text) override { f_.problems.push_back(text); }
  void OnWarning(const std::string& text) override { f_.warnings.push_back(text); }
  void OnChecking(std::size_t, std::size_t, const std::string&) override {}
  void OnTable(const InventoryTable& t) override { f_.tables.push_back(t); }

 private:
  ReportFacts& f_;
};

std::string Now() {
  std::time_t t = std::time(nullptr);
  std::tm local{};
  localtime_r(&t, &local);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M", &local);
  return buf;
}

// The name an entity's export goes by: the last part of its folder,
// lower-cased ("c:\fenn\dane\firma1" gives "firma1").
std::string ExportName(const std::string& folder) {
  std::string key = folder;
  while (!key.empty() && (key.back() == '\\' || key.back() == '/')) key.pop_back();
  std::size_t cut = key.find_last_of("\\/:");
  if (cut != std::string::npos) key = key.substr(cut + 1);
  return afx::AsciiLowered(key);
}

bool IsFolder(const std::string& path) {
  bool folder = false;
  return afx::fs::CurrentEnv()->Stat(path, &folder) && folder;
}

// The export of one entity at dest, as `tras export` put it there.
std::unique_ptr<ExportSide> OpenEntityExport(const ExportDestination& dest, const std::optional<std::string>& schema,
                                             const std::string& folder, bool several) {
  const std::string name = ExportName(folder);
  if (dest.kind == ExportDestination::Kind::kPostgres) {
    return std::make_unique<ExportSide>(ExportReader::Open(dest, !several && schema ? *schema : name));
  }
  ExportDestination file = dest;
  // With DEST out and folder c:\fenn\dane\firma1 this opens out/firma1.sqlite; for one entity, a
  // path that is no folder is used as it is.
  if (several || IsFolder(dest.path)) file.path = dest.path + "/" + name + ".sqlite";
  return std::make_unique<ExportSide>(ExportReader::Open(file, ""));
}

std::optional<std::int32_t> Day(const COleDateTime& d) {
  // Serial 0 stands for a blank day; the cast drops the time of day, so 45000.75 gives 45000.
  if (d.GetStatus() != COleDateTime::valid || d.m_dt == 0.0) return std::nullopt;
  return static_cast<std::int32_t>(d.m_dt);
}

// Reads at most N characters, so text that fills the array without a terminator is not read past
// its end.
template <std::size_t N>
std::string Member(const char (&text)[N]) {
  return std::string(text, strnlen(text, N));
}

void GatherPeriods(const ReportRequest& r, EntityFacts* e) {
  if (r.kind == SourceKind::kFenn) return;
  try {
    std::unique_ptr<CTrasParam> param = OpenSource(r.kind, r.install);
    // The cast is unchecked: it relies on OpenSource giving a CKsiegowoscParam for the sources
    // other than fenn, which returned above.
    auto& book = static_cast<CKsiegowoscParam&>(*param);
    SelectEntity(book, r.kind, r.install, e->folder);
    book.m_nFiltrRoku = 0;
    CArray<_tagROKINFO, _tagROKINFO> periods;
    // A result other than 0 is a failure, told with what ProbeTable says of MIESIACE for kLumo and
    // of LATA otherwise.
    if (book.LadujOkresy(periods) != 0) {
      e->periods_problem = "loading the periods failed: " +
                           ProbeTable(book.GetPodmiotPath().str(), r.kind == SourceKind::kLumo ? "MIESIACE" : "LATA");
      return;
    }
    for (int i = 0; i < periods.GetSize(); ++i) {
      const _tagROKINFO& p = periods[i];
      e->periods.push_back({Member(p.szNazwa), Member(p.szRok), Member(p.szMiesiac), Day(p.dtOd), Day(p.dtDo),
                            p.bBlokada, p.bBOZatw});
    }
  } catch (const HostError& ex) {
    e->periods_problem = ex.what();
  }
}

void GatherMonthly(const ReportRequest& r, ExportSide& exported, EntityFacts* e) {
  try {
    InstallationSide side(r.kind, r.install, e->folder);
    for (const SideTable& t : side.Tables()) {
      if (!exported.reader().HasTable(t.name)) continue;
      std::vector<SideColumn> columns;
      // Caught inside the loop, so that one table whose columns cannot be read is skipped and the
      // next is still tried.
      try {
        columns = side.Columns(t);
      } catch (const HostError&) {
        continue;  // the inventory tells why the table does not read
      }
      if (auto m = MonthlyFiguresOf(exported, t, columns)) e->monthly.push_back(std::move(*m));
    }
  } catch (const HostError& ex) {
    // An entry with neither table nor date field carries the problem; the page knows it by the
    // empty date_field.
    MonthlyTable none;
    none.problem = ex.what();
    e->monthly.push_back(none);
  }
}

class DiffFacts : public DiffListener {
 public:
  explicit DiffFacts(std::vector<TableDiff>* into) : into_(*into) {}
  void OnTable(const TableDiff& t) override { into_.push_back(t); }

 private:
  std::vector<TableDiff>& into_;
};

void GatherSince(const ReportRequest& r, bool several, EntityFacts* e) {
  // Set before anything can fail, so the page shows the section with its problem even when the
  // diff does not run.
  e->since_given = true;
  try {
    std::unique_ptr<ExportSide> old_side = OpenEntityExport(*r.since, r.since_schema, e->folder, several);
    e->since_where = old_side->Where();
    InstallationSide new_side(r.kind, r.install, e->folder);
    DiffFacts facts(&e->since);
    DiffSides(*old_side, new_side, DiffOptions{}, nullptr, facts);
  } catch (const HostError& ex) {
    e->since_problem = ex.what();
  }
}

EntityFacts GatherEntity(const ReportRequest& r, const ReportFacts& f, const std::string& folder, bool several) {
  EntityFacts e;
  e.folder = folder;
  for (const InventoryEntity& known : f.entities) {
    // Data sets also match by DataSetKey; the inventory's spelling of the folder then replaces the
    // given one. A folder with no match keeps its own spelling and has no name or status.
    if (known.folder == folder || (f.data_sets && DataSetKey(known.folder) == DataSetKey(folder))) {
      e.folder = known.folder;
      e.name = known.name;
      e.status = known.status;
    }
  }
  GatherPeriods(r, &e);
  try {
    std::unique_ptr<ExportSide> exported = OpenEntityExport(r.dest, r.schema, e.folder, several);
    e.export_where = exported->Where();
    e.exported = exported->reader().Tables();
    e.export_record = exported->reader().Record();
    e.export_salvaged = exported->reader().Salvaged();
    GatherMonthly(r, *exported, &e);
  } catch (const HostError& ex) {
    e.export_problem = ex.what();
  }
  if (r.since) GatherSince(r, several, &e);
  return e;
}

}  // namespace

ReportFacts GatherReport(const ReportRequest& r) {
  ReportFacts f;
  f.kind = r.kind;
  f.install = r.install;
  f.read_at = Now();
  f.program = r.program;
  {
    // The collector lives for the inventory alone: the installation is read again below for
    // periods and diffs, and a salvaged value could otherwise be listed twice.
    SalvageCollector salvaged(&f.salvaged);
    InventoryFacts listener(&f);
    f.summary = TakeInventory(r.kind, r.install, listener);
  }
  std::vector<std::string> folders = r.entities;
  if (folders.empty()) {
    for (const InventoryEntity& e : f.entities) folders.push_back(e.folder);
  }
  // An installation with a single entity counts as one even if none was named, so DEST may then be
  // its file.
  const bool several = folders.size() != 1;
  for (const std::string& folder : folders) f.covered.push_back(GatherEntity(r, f, folder, several));
  return f;
}

}  // namespace tras_host
