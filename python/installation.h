// An installation of a source program as trasdll.Installation reads it,
// through the library and the host library as tras does: its entities (or
// source 3's data sets), an entity's periods and tables, the inventory and
// the export. Each call runs under the engine lock with the installation's
// read options and drive map in force; none needs Python's lock, none
// opens a dialog (source 3's data set is an answer given in advance). The
// host library's failures pass on as tras_host::HostError.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/base/source_session.h"
#include "host/export/export_run.h"
#include "host/inventory/inventory.h"
#include "python/engine_access.h"

namespace trasdll_py {

struct InstallationPlace {
  tras_host::SourceKind kind = tras_host::SourceKind::kLumo;
  std::string install;
  ReadOptions options;
  bool recursive = false;  // a folder of tables (kFolder): the folders below it too
};

// The source an installation belongs to, from its layout, or a folder of
// tables that fits none (as tras info tells it).
tras_host::SourceKind DetectKind(const std::string& install, const ReadOptions& options, bool recursive);

struct EntityFact {
  std::string folder;
  std::string name;
  std::string status;  // empty for a data set of source 3
};
// The entities of a bookkeeping source with their states (as tras entities
// lists them), or every data set of source 3 with its company.
std::vector<EntityFact> ListEntityFacts(const InstallationPlace& place);

struct PeriodFact {
  std::string name, year, month;
  double first_day = 0, last_day = 0;  // day serials; 0: the library's zero date
  bool first_valid = false, last_valid = false;
  int variant = 0;
  bool locked = false, approved = false;
};
// The periods of entity `folder` of a bookkeeping source, from from_year on
// when given.
std::vector<PeriodFact> ListPeriods(const InstallationPlace& place, const std::string& folder,
                                    std::optional<long> from_year);

struct TableFact {
  std::string target;  // the export's name of the table ("ksiega", "common_podmioty")
  std::string folder;  // as the library names it
  std::string table;   // the name the recordset opens
  std::string source_file;
  std::string problem;  // why it cannot be exported; empty when it can
};
// The tables that the library opens for entity (a data set of source 3).
std::vector<TableFact> ListTables(const InstallationPlace& place, const std::string& entity);

// The inventory: what the listener heard, in order, and the summary.
struct InventoryFacts {
  std::vector<EntityFact> entities;
  std::vector<EntityFact> data_sets;
  std::vector<tras_host::InventoryTable> tables;
  std::vector<std::string> problems;
  std::vector<std::string> warnings;
  tras_host::InventorySummary summary;
};
InventoryFacts TakeInventoryFacts(const InstallationPlace& place);

// The export (the request's source and installation are the place's). The
// entities whose export ended go to done as they end, and the host
// library's messages (warnings, each salvaged value) to messages, also when
// the export throws.
tras_host::ExportSummary RunExportFacts(const InstallationPlace& place, tras_host::ExportRequest request,
                                        std::vector<tras_host::EntityExport>* done, std::vector<std::string>* messages);

}  // namespace trasdll_py
