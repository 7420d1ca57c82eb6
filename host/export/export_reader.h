// ExportReader: an export that `tras export` wrote, read back: a SQLite file
// or one schema of a PostgreSQL database. It lists the tables the export
// holds and what tras_tables says of each, and streams the rows of any of
// them as the writers' values (FieldValue), in the order of its record
// numbers or of key columns. `tras diff` compares an installation with it,
// and `tras report` shows what it holds. Nothing is ever written: the SQLite
// file is opened read-only, the PostgreSQL session runs read-only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/export/export_destination.h"
#include "host/export/export_record.h"
#include "host/format/field_value.h"

namespace tras_host {

// A column of an exported table as the database declares it.
struct StoredColumn {
  std::string name;
  // SQLite: the declared type ("INTEGER", "REAL", "TEXT", "BLOB");
  // PostgreSQL: the type's name ("bigint", "numeric", "date", "boolean",
  // "text", "bytea").
  std::string declared;
};

// How a column of an ordering compares. Both sides of a comparison must
// deliver their rows in one order, so a text orders by the engine's
// collation (the order of the engine's ORDER BY) and a number stored as text
// (SQLite's exact digits) by its value.
enum class OrderAs { kNative, kText, kNumber };

struct OrderColumn {
  std::string name;
  OrderAs as = OrderAs::kNative;
};

// The rows of one query, streamed.
class StoredRows {
 public:
  virtual ~StoredRows() = default;
  // The next row, one value per column asked for, or null after the last.
  // The values stay valid until the next call. Throws a data error when the
  // database fails.
  virtual const FieldValue* Next() = 0;
};

// A row of tras_tables: what the export recorded of one of its tables (the
// catalogue tables have no source file).
struct ExportedTable {
  std::string source_file;
  std::string target_table;
  std::string full_name;  // the name before a cut to PostgreSQL's 63 bytes; empty in an older export
  std::int64_t rows = 0;
  std::int64_t deleted_left_out = 0;
  std::optional<std::int64_t> code_page;
  std::optional<bool> code_page_guessed;
  std::int64_t salvaged_values = 0;
  std::string status;  // "ok", "salvaged" (values delivered as null) or "failed"
  std::string error;
  std::string checksum;  // "sha256:..." (table_checksum.h); empty in an older export
};

// A row of tras_salvaged: one value the export delivered as null.
struct ExportedSalvage {
  std::string source_file;
  std::string target_table;
  std::int64_t record = 0;
  std::string field;
  std::string stored;
  std::string reason;
};

class ExportReader {
 public:
  virtual ~ExportReader() = default;

  // Opens the export at dest; schema names the PostgreSQL schema (ignored
  // for SQLite). Throws a usage error for a PostgreSQL destination without
  // a schema, and a data error when the file or schema is not there, does
  // not open, or holds no tras_tables (no export of tras).
  static std::unique_ptr<ExportReader> Open(const ExportDestination& dest, const std::string& schema);

  // The export as messages name it: the file, or "schema S of the
  // PostgreSQL database D on H".
  virtual const std::string& Where() const = 0;
  virtual bool HasTable(const std::string& table) = 0;
  // The columns of a table in their order; empty when there is no such
  // table.
  virtual std::vector<StoredColumn> Columns(const std::string& table) = 0;
  // The rows of table: the columns named (each one of the table), ordered by
  // order (empty: as the database keeps them), with nulls first. A column
  // of kText orders by the engine's collation, one of kNumber by the value
  // of the number its text holds. Throws a data error when the query fails.
  virtual std::unique_ptr<StoredRows> Rows(const std::string& table, const std::vector<std::string>& columns,
                                           const std::vector<OrderColumn>& order) = 0;

  // The rows of tras_tables, in their order.
  std::vector<ExportedTable> Tables();
  // The row of tras_export; nothing for an export without one (an older
  // one).
  std::optional<ExportRecord> Record();
  // The rows of tras_salvaged (none in an export without it).
  std::vector<ExportedSalvage> Salvaged();
};

// The integer a value holds (kInteger, or kNumber / kDigits / kText that
// hold a whole number), or nothing.
std::optional<std::int64_t> IntegerOf(const FieldValue& v);
// The text of a text value, empty for anything else.
std::string TextOf(const FieldValue& v);

}  // namespace tras_host
