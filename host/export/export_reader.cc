/*
 * Picks the reader that fits a destination and turns the rows of the export's own tables back into
 * structs. Tables, Record and Salvaged all go through ReadColumns, which asks Columns which of the
 * wanted columns the table has, streams those through Rows and hands each row on with a slot list.
 * A slot is an index into the caller's kWanted, so in Tables and Salvaged the case numbers and the
 * order of kWanted must change together. A column the table lacks leaves the struct's default in
 * place.
 */
#include "host/export/export_reader.h"

#include <charconv>
#include <functional>

#include "host/base/decimal_text.h"
#include "host/base/host_error.h"
#include "host/export/export_plan.h"
#include "host/export/postgres_reader.h"
#include "host/export/sqlite_reader.h"

namespace tras_host {

std::unique_ptr<ExportReader> ExportReader::Open(const ExportDestination& dest, const std::string& schema) {
  if (dest.kind == ExportDestination::Kind::kSqlite) return std::make_unique<SqliteReader>(dest.path);
  if (schema.empty()) {
    ThrowUsage("name the schema of the export in " + DescribeDestination(dest) + " with --schema NAME");
  }
  return std::make_unique<PostgresReader>(dest, schema);
}

std::optional<std::int64_t> IntegerOf(const FieldValue& v) {
  using Kind = FieldValue::Kind;
  switch (v.kind) {
    case Kind::kInteger: return v.integer;
    case Kind::kNumber:
      // The range is tested first because casting a double outside int64 is undefined; a NaN fails
      // both comparisons and gives nothing. The trip to an integer and back then rejects
      // fractions: 2.5 becomes 2, which differs, while 3.0 gives 3.
      if (v.number >= -9.2e18 && v.number <= 9.2e18 && static_cast<double>(static_cast<std::int64_t>(v.number)) == v.number) {
        return static_cast<std::int64_t>(v.number);
      }
      return std::nullopt;
    case Kind::kDigits:
    case Kind::kText: {
      std::int64_t n = 0;
      auto r = std::from_chars(v.bytes.data(), v.bytes.data() + v.bytes.size(), n);
      // The whole text must be used up: "12" gives 12, but "12.5", "12 " and an empty text give
      // nothing, as does a number too large for 64 bits.
      if (r.ec != std::errc() || r.ptr != v.bytes.data() + v.bytes.size()) return std::nullopt;
      return n;
    }
    // Lets Tables read code_page_guessed alike from a logical and from an integer.
    case Kind::kLogical: return v.logical ? 1 : 0;
    default: return std::nullopt;
  }
}

std::string TextOf(const FieldValue& v) {
  return v.kind == FieldValue::Kind::kText ? std::string(v.bytes) : std::string();
}

namespace {

// The values of the named columns of a table's rows, each row handed to
// take with the index of each column in `wanted` (-1 for none).
void ReadColumns(ExportReader& reader, const std::string& table, const std::vector<const char*>& wanted,
                 const std::function<void(const FieldValue* row, const std::vector<int>& slot)>& take) {
  // columns and slot grow in step, in the table's order rather than that of wanted: for wanted
  // {"record", "field"} and a table that has field before record, slot is {1, 0}.
  std::vector<std::string> columns;
  std::vector<int> slot;
  for (const StoredColumn& c : reader.Columns(table)) {
    for (std::size_t k = 0; k < wanted.size(); ++k) {
      if (c.name == wanted[k]) {
        columns.push_back(c.name);
        slot.push_back(static_cast<int>(k));
      }
    }
  }
  // Also the way out for a missing table, which has no columns: take is not called, so Record
  // returns nothing and Salvaged an empty list.
  if (columns.empty()) return;
  std::unique_ptr<StoredRows> rows = reader.Rows(table, columns, {});
  while (const FieldValue* row = rows->Next()) take(row, slot);
}

// A value as the text a database would print of it.
std::string PrintedOf(const FieldValue& v) {
  // Text is left out of the integer form so that it stays as stored: "007" does not turn into "7".
  if (auto n = IntegerOf(v); n && v.kind != FieldValue::Kind::kText) return std::to_string(*n);
  if (v.kind == FieldValue::Kind::kLogical) return v.logical ? "t" : "f";
  return std::string(v.bytes);
}

}  // namespace

std::vector<ExportedTable> ExportReader::Tables() {
  // The columns an export of this version writes; one that an older export
  // lacks is left at its default.
  static const std::vector<const char*> kWanted = {"source_file", "target_table", "full_name", "rows",
                                                   "deleted_left_out", "code_page", "code_page_guessed",
                                                   "salvaged_values", "status", "error", "checksum"};
  std::vector<ExportedTable> tables;
  ReadColumns(*this, kTablesTable, kWanted, [&](const FieldValue* row, const std::vector<int>& slot) {
    ExportedTable t;
    for (std::size_t i = 0; i < slot.size(); ++i) {
      const FieldValue& v = row[i];
      switch (slot[i]) {
        case 0: t.source_file = TextOf(v); break;
        case 1: t.target_table = TextOf(v); break;
        case 2: t.full_name = TextOf(v); break;
        case 3: t.rows = IntegerOf(v).value_or(0); break;
        case 4: t.deleted_left_out = IntegerOf(v).value_or(0); break;
        case 5: t.code_page = IntegerOf(v); break;
        case 6:
          // A value that holds no integer leaves the flag unset, which keeps "not recorded" apart
          // from false.
          if (auto b = IntegerOf(v)) t.code_page_guessed = *b != 0;
          break;
        case 7: t.salvaged_values = IntegerOf(v).value_or(0); break;
        case 8: t.status = TextOf(v); break;
        case 9: t.error = TextOf(v); break;
        case 10: t.checksum = TextOf(v); break;
        default: break;
      }
    }
    tables.push_back(std::move(t));
  });
  return tables;
}

std::optional<ExportRecord> ExportReader::Record() {
  static const std::vector<const char*> kWanted = {"program", "source",  "install", "install_path", "entity", "export_name",
                                                   "options", "started", "ended",   "whole",        "source_files"};
  std::optional<ExportRecord> record;
  ReadColumns(*this, kExportTable, kWanted, [&](const FieldValue* row, const std::vector<int>& slot) {
    // ReadColumns offers take no way to stop early, so rows after the first are passed over here.
    if (record) return;
    std::vector<std::pair<std::string, std::string>> columns;
    // The slot leads back to the column's name, since RecordFromColumns goes by name and takes
    // values as text; an integer 1 in whole arrives as "1".
    for (std::size_t i = 0; i < slot.size(); ++i) columns.emplace_back(kWanted[static_cast<std::size_t>(slot[i])], PrintedOf(row[i]));
    record = RecordFromColumns(columns);
  });
  return record;
}

std::vector<ExportedSalvage> ExportReader::Salvaged() {
  static const std::vector<const char*> kWanted = {"source_file", "target_table", "record", "field", "stored", "reason"};
  std::vector<ExportedSalvage> salvaged;
  ReadColumns(*this, kSalvagedTable, kWanted, [&](const FieldValue* row, const std::vector<int>& slot) {
    ExportedSalvage v;
    for (std::size_t i = 0; i < slot.size(); ++i) {
      switch (slot[i]) {
        case 0: v.source_file = TextOf(row[i]); break;
        case 1: v.target_table = TextOf(row[i]); break;
        case 2: v.record = IntegerOf(row[i]).value_or(0); break;
        case 3: v.field = TextOf(row[i]); break;
        // Printed rather than read with TextOf, which would give an empty string for a stored
        // value that is not text.
        case 4: v.stored = PrintedOf(row[i]); break;
        case 5: v.reason = TextOf(row[i]); break;
        default: break;
      }
    }
    salvaged.push_back(std::move(v));
  });
  return salvaged;
}

}  // namespace tras_host
