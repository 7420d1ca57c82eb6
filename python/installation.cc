/*
 * Answers questions about an installation, and runs exports from it, through the host library,
 * giving back plain facts. Each public function puts a ScopedReadOptions in force first and so
 * holds the engine lock until it returns; none may be called by a thread that already holds it.
 * The lists of entities, periods and tables open a parameters object of their own, and the latter
 * two select the entity on it before reading. The inventory and the export report through
 * listeners, which append to vectors that must outlive the call.
 */
#include "python/installation.h"

#include <cstring>
#include <memory>

#include "bookkeeping/ksiegowosc_param.h"
#include "core/rok_info.h"
#include "host/base/data_set_choice.h"
#include "host/base/diagnostics.h"
#include "host/base/entity_rows.h"
#include "host/base/host_error.h"
#include "host/base/salvage_report.h"
#include "host/export/export_plan.h"
#include "host/inventory/source_detection.h"
#include "python/salvage_sink.h"
#include "sales/fenn_param.h"

namespace trasdll_py {
namespace {

using tras_host::SourceKind;

// The host library's messages, kept.
class KeptDiagnostics : public tras_host::Diagnostics {
 public:
  explicit KeptDiagnostics(std::vector<std::string>* into) : into_(into) {}
  void Message(std::string_view text) override { into_->emplace_back(text); }

 private:
  std::vector<std::string>* into_;
};

template <std::size_t N>
std::string Member(const char (&text)[N]) {
  // Reads at most N characters, so an array filled to its end without a terminator is still taken
  // whole and not overrun.
  return std::string(text, strnlen(text, N));
}

// The cast is unchecked, so kind must be the one that param was opened with. Refusing kFenn first
// keeps its parameters object, a CFennParam, from being cast to the wrong class.
CKsiegowoscParam& Book(CTrasParam& param, SourceKind kind) {
  if (kind == SourceKind::kFenn) {
    tras_host::ThrowUsage("source fenn keeps no periods: its data sets are chosen, not kept by years");
  }
  return static_cast<CKsiegowoscParam&>(param);
}

// Makes entity current on param: an entity's folder of a bookkeeping
// source, or the data set of source 3 (answered, no dialog).
void MakeCurrent(CTrasParam& param, const InstallationPlace& place, const std::string& entity) {
  if (place.kind == SourceKind::kFenn) {
    tras_host::ChooseDataSet(static_cast<CFennParam&>(param), place.install, entity, nullptr);
  } else {
    tras_host::SelectEntity(static_cast<CKsiegowoscParam&>(param), place.kind, place.install, entity);
  }
}

// Sorts what the inventory reports into the lists of facts, in the order reported. The source and
// progress calls are dropped, and a data set gets an empty status.
class KeptInventory : public tras_host::InventoryListener {
 public:
  explicit KeptInventory(InventoryFacts* facts) : facts_(facts) {}
  void OnSource(SourceKind, const std::string&) override {}
  void OnEntity(const tras_host::InventoryEntity& e) override {
    facts_->entities.push_back({e.folder, e.name, e.status});
  }
  void OnDataSet(const tras_host::InventoryEntity& d) override { facts_->data_sets.push_back({d.folder, d.name, ""}); }
  void OnProblem(const std::string& text) override { facts_->problems.push_back(text); }
  void OnWarning(const std::string& text) override { facts_->warnings.push_back(text); }
  void OnChecking(std::size_t, std::size_t, const std::string&) override {}
  void OnTable(const tras_host::InventoryTable& table) override { facts_->tables.push_back(table); }

 private:
  InventoryFacts* facts_;
};

class KeptExports : public tras_host::ExportListener {
 public:
  explicit KeptExports(std::vector<tras_host::EntityExport>* into) : into_(into) {}
  void OnEntityDone(const tras_host::EntityExport& entity) override { into_->push_back(entity); }

 private:
  std::vector<tras_host::EntityExport>* into_;
};

}  // namespace

SourceKind DetectKind(const std::string& install, const ReadOptions& options, bool recursive) {
  ScopedReadOptions settings(options);
  return tras_host::DetectSourceOrFolder(install, recursive);
}

std::vector<EntityFact> ListEntityFacts(const InstallationPlace& place) {
  ScopedReadOptions settings(place.options);
  std::vector<EntityFact> facts;
  // Declared after settings, so it is destroyed first, while the engine lock is still held.
  std::unique_ptr<CTrasParam> param = tras_host::OpenSource(place.kind, place.install);
  if (place.kind == SourceKind::kFenn) {
    for (const std::string& set : tras_host::ListDataSets(static_cast<CFennParam&>(*param), place.install).sets) {
      // A parameters object answers from the data set chosen on it: one each.
      std::unique_ptr<CTrasParam> own = tras_host::OpenSource(SourceKind::kFenn, place.install);
      tras_host::DataSetChoice choice =
          tras_host::ChooseDataSet(static_cast<CFennParam&>(*own), place.install, set, nullptr);
      facts.push_back({choice.folder, choice.company, ""});
    }
    return facts;
  }
  for (const tras_host::EntityRow& row :
       tras_host::ListEntityRows(static_cast<CKsiegowoscParam&>(*param), place.install)) {
    std::string status = row.pending ? "pending" : "transferred";
    // Trouble with the folder replaces the pending or transferred status, so the status field may
    // hold a free text.
    if (!row.folder_trouble.empty()) status = row.folder_trouble;
    facts.push_back({row.folder, row.name, status});
  }
  return facts;
}

// The entity is selected and the year filter set before LadujOkresy, which takes no arguments for
// either and works from what book holds.
std::vector<PeriodFact> ListPeriods(const InstallationPlace& place, const std::string& folder,
                                    std::optional<long> from_year) {
  ScopedReadOptions settings(place.options);
  std::unique_ptr<CTrasParam> param = tras_host::OpenSource(place.kind, place.install);
  CKsiegowoscParam& book = Book(*param, place.kind);
  tras_host::SelectEntity(book, place.kind, place.install, folder);
  // A from_year of 2020 sets the filter to 1 and the year to 2020; without one both are 0.
  book.m_nFiltrRoku = from_year ? 1 : 0;
  book.m_nRokOd = from_year ? static_cast<LONG>(*from_year) : 0;
  CArray<_tagROKINFO, _tagROKINFO> periods;
  // Any result but 0 is a failure. The fields are checked first, then the table is probed for a
  // reason, and only when the probe finds none does the message blame a year or month out of
  // range.
  if (book.LadujOkresy(periods) != 0) {
    const char* table = place.kind == SourceKind::kLumo ? "MIESIACE" : "LATA";
    const std::string where = book.GetPodmiotPath().str();
    tras_host::CheckSourceFields(place.kind, where, table);
    const std::string why = tras_host::ProbeTable(where, table);
    tras_host::ThrowDataError("loading the periods of " + folder + " of " + place.install + " failed: " +
                              (why.empty() ? std::string("the table ") + table + " of " + where +
                                                 " holds a year or month out of range"
                                           : why));
  }
  std::vector<PeriodFact> facts;
  for (int i = 0; i < periods.GetSize(); ++i) {
    const _tagROKINFO& p = periods[i];
    PeriodFact f;
    f.name = Member(p.szNazwa);
    f.year = Member(p.szRok);
    f.month = Member(p.szMiesiac);
    // A date of 0.0 has a valid status yet counts as not set, since that is what a default
    // COleDateTime holds. first_day and last_day are copied regardless, so their flags must be
    // looked at first.
    f.first_valid = p.dtOd.GetStatus() == COleDateTime::valid && p.dtOd.m_dt != 0.0;
    f.last_valid = p.dtDo.GetStatus() == COleDateTime::valid && p.dtDo.m_dt != 0.0;
    f.first_day = p.dtOd.m_dt;
    f.last_day = p.dtDo.m_dt;
    f.variant = p.byWariant;
    f.locked = p.bBlokada;
    f.approved = p.bBOZatw;
    facts.push_back(f);
  }
  return facts;
}

// A table that has a problem is listed too, with the planner's text in its fact; nothing is
// filtered out here.
std::vector<TableFact> ListTables(const InstallationPlace& place, const std::string& entity) {
  ScopedReadOptions settings(place.options);
  std::unique_ptr<CTrasParam> param = tras_host::OpenSource(place.kind, place.install);
  MakeCurrent(*param, place, entity);
  std::vector<TableFact> facts;
  for (const tras_host::PlannedTable& t : tras_host::PlanEntityTables(*param, place.install, false)) {
    facts.push_back({t.target, t.folder, t.table, t.source_file, t.problem});
  }
  return facts;
}

InventoryFacts TakeInventoryFacts(const InstallationPlace& place) {
  ScopedReadOptions settings(place.options);
  InventoryFacts facts;
  // Messages of the host library and the listener's own warnings go into the same list, in the
  // order they arrive.
  KeptDiagnostics diagnostics(&facts.warnings);
  tras_host::ScopedDiagnostics scope(&diagnostics);
  KeptInventory listener(&facts);
  facts.summary = tras_host::TakeInventory(place.kind, place.install, listener, place.recursive);
  return facts;
}

// The source, install folder and recursion of request are overwritten from place, so whatever the
// caller set there is ignored. done and messages are filled during the run, so when it throws they
// keep what was gathered until then.
tras_host::ExportSummary RunExportFacts(const InstallationPlace& place, tras_host::ExportRequest request,
                                        std::vector<tras_host::EntityExport>* done, std::vector<std::string>* messages) {
  ReadOptions options = place.options;
  options.deleted = request.with_deleted;  // the rows marked deleted come with their column
  ScopedReadOptions settings(options);
  KeptDiagnostics diagnostics(messages);
  tras_host::ScopedDiagnostics scope(&diagnostics);
  // Each value salvaged on the way is told as tras tells it, after the
  // host library's own messages.
  std::vector<dao::SalvagedValue> salvaged;
  const auto tell_salvaged = [&] {
    for (const dao::SalvagedValue& v : salvaged) messages->push_back(tras_host::SalvagedValueLine(v));
    // Emptied after telling, so that a second call would not repeat the lines.
    salvaged.clear();
  };
  // Declared after salvaged, so the sink ends before the vector it was given is destroyed.
  ScopedSalvageSink sink(&salvaged);
  KeptExports listener(done);
  request.source = place.kind;
  request.install = place.install;
  request.recursive = place.recursive;
  tras_host::ExportSummary summary;
  try {
    summary = tras_host::RunExport(request, &listener);
  } catch (...) {
    // Values salvaged before a failure are told too, and the exception then goes on unchanged.
    tell_salvaged();
    throw;
  }
  tell_salvaged();
  return summary;
}

}  // namespace trasdll_py
