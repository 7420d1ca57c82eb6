// The inventory of an installation before it is moved: its entities (or
// data sets), and every table of every folder that the library opens for
// them (common, each entity, archive, config), each opened and read to its
// end; or of a folder of tables (SourceKind::kFolder, table_folders.h):
// every table of it, and with recursive of every folder below it. What it finds goes to a listener as it is found, in order, so that a
// host can show it as it comes (tras info) or keep it as data.
#pragma once

#include <cstddef>
#include <string>

#include "host/base/source_session.h"
#include "platform/dao/dao_table_def.h"

namespace tras_host {

// An entity of a bookkeeping source, or a data set of source 3 (status
// empty: a data set has none).
struct InventoryEntity {
  std::string folder;
  std::string name;
  std::string status;  // "pending", "transferred", "missing", "unreadable"
};

// What the inventory found of one table.
struct InventoryTable {
  // "common", an entity's folder, "archive", "config", a data set; in a
  // folder of tables, the folder relative to the one given ("ARCHIWUM/2023",
  // "." for itself)
  std::string place;
  std::string folder;  // as the library names it
  std::string name;
  bool opened = false;
  std::string open_error;
  // The file system stopped the table (access refused, a failing disk): no
  // damage of the table itself, so it counts among the other errors.
  bool file_failure = false;
  CDaoTableDefInfo info;
  CDaoTableCheck check;

  // Whether every record reads, the file system included.
  bool Reads() const { return opened && !check.m_bDamaged; }
  // The rows that are not deleted (0 when the table did not open).
  long long LiveRows() const;
  // "reads", or what stopped the table and where.
  std::string CheckText() const;
};

struct InventorySummary {
  std::size_t tables = 0;
  long long rows = 0;
  int damaged = 0;  // tables damaged or not opening
  int errors = 0;   // everything else: the file system, entities, catalogue
  bool Clean() const { return damaged == 0 && errors == 0; }
};

class InventoryListener {
 public:
  virtual ~InventoryListener() = default;
  // Once the installation is open, before anything else.
  virtual void OnSource(SourceKind kind, const std::string& install) = 0;
  virtual void OnEntity(const InventoryEntity& entity) = 0;
  virtual void OnDataSet(const InventoryEntity& data_set) = 0;
  // Something that keeps an entity, a data set or a table from the
  // inventory (counted among the errors).
  virtual void OnProblem(const std::string& text) = 0;
  // Something left out that is no error of the data (a drive no map names,
  // a folder below a folder of tables that is a link, or that only
  // --recursive would take).
  virtual void OnWarning(const std::string& text) = 0;
  // Before table `done` (from 0) of `total` is checked.
  virtual void OnChecking(std::size_t done, std::size_t total, const std::string& table) = 0;
  virtual void OnTable(const InventoryTable& table) = 0;
};

// Takes the inventory of install as a source of that kind (the drive map
// and engine settings in force apply); recursive is for kFolder alone.
// Throws a data error only when the installation cannot be opened at all;
// everything else reaches listener (a folder of tables that holds none, or
// cannot be listed, is a problem).
InventorySummary TakeInventory(SourceKind kind, const std::string& install, InventoryListener& listener,
                               bool recursive = false);

}  // namespace tras_host
