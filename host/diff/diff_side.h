// DiffSide: one side of `tras diff`, OLD or NEW: an entity of an
// installation (its tables as the export plans them, read through the
// library) or an export that `tras export` wrote of one (its tables as
// tras_tables lists them). Both name their tables and columns as the
// export does (ksiega, common_podmioty; lp, _recno), so that an
// installation compares with its own export, and both stream a table's
// rows as the writers' values, in the order asked for.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/export/export_reader.h"

namespace tras_host {

struct SideColumn {
  std::string name;    // the export's column name
  char type = 0;       // the source field's letter; 0 when the side does not know it (an export)
  std::string field;   // an installation's field name as the table stores it; empty for _recno
  std::string declared;  // an export's declared type
  int length = 0;        // an installation's N and F fields: as declared
  int decimals = 0;
};

// A file that a table is read from (the table's, its memo file's).
struct SideFile {
  std::string relative;  // relative to the installation, as found on disk
  std::string real;      // an installation's: the file's path on this machine
  // An export's: what tras_export recorded of the file it read.
  std::optional<std::int64_t> size;
  std::string sha256;
};

struct SideTable {
  std::string name;         // the target table's name (before any cut to PostgreSQL's 63 bytes)
  std::string stored;       // an export's: the name it holds the table by (PostgreSQL's may be cut)
  std::string source_file;  // relative to the installation
  // Why its rows cannot all be compared (the table did not open, the
  // export recorded it as failed); empty when they can.
  std::string problem;
  // What tells the table's content without reading its rows, where the
  // side knows it: an export's checksum of the table (table_checksum.h),
  // the files read and the options they were read with (export_record.h:
  // an export's as recorded, an installation's those in force now).
  std::string checksum;
  std::vector<SideFile> files;
  std::string options;
  // An export's: the rows it recorded of the table (records not deleted).
  std::optional<std::int64_t> rows;
};

class DiffSide {
 public:
  virtual ~DiffSide() = default;
  // The side as messages name it ("samples/LUMO, entity firm0001",
  // "trial.sqlite").
  virtual const std::string& Where() const = 0;
  // Whether the side is an export (its values come as the database keeps
  // them) rather than an installation.
  virtual bool IsExport() const = 0;
  virtual std::vector<SideTable> Tables() = 0;
  // The columns of a table: its fields in order, then _recno.
  virtual std::vector<SideColumn> Columns(const SideTable& table) = 0;
  // The rows of a table with the columns named, in order (empty: the order
  // of the record numbers). Throws a data error when the table cannot be
  // read; a record damaged half-way throws when it is reached.
  virtual std::unique_ptr<StoredRows> Rows(const SideTable& table, const std::vector<std::string>& columns,
                                           const std::vector<OrderColumn>& order) = 0;
};

}  // namespace tras_host
