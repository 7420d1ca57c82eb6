#include "host/export/export_reader.h"

#include <charconv>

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
      if (v.number >= -9.2e18 && v.number <= 9.2e18 && static_cast<double>(static_cast<std::int64_t>(v.number)) == v.number) {
        return static_cast<std::int64_t>(v.number);
      }
      return std::nullopt;
    case Kind::kDigits:
    case Kind::kText: {
      std::int64_t n = 0;
      auto r = std::from_chars(v.bytes.data(), v.bytes.data() + v.bytes.size(), n);
      if (r.ec != std::errc() || r.ptr != v.bytes.data() + v.bytes.size()) return std::nullopt;
      return n;
    }
    case Kind::kLogical: return v.logical ? 1 : 0;
    default: return std::nullopt;
  }
}

std::string TextOf(const FieldValue& v) {
  return v.kind == FieldValue::Kind::kText ? std::string(v.bytes) : std::string();
}

std::vector<ExportedTable> ExportReader::Tables() {
  // The columns an export of this version writes; one that an older export
  // lacks is left at its default.
  static const char* const kWanted[] = {"source_file", "target_table",    "rows",   "deleted_left_out", "code_page",
                                        "code_page_guessed", "salvaged_values", "status", "error"};
  std::vector<StoredColumn> have = Columns(kTablesTable);
  std::vector<std::string> columns;
  std::vector<int> slot;
  for (int k = 0; k < static_cast<int>(std::size(kWanted)); ++k) {
    for (const StoredColumn& c : have) {
      if (c.name == kWanted[k]) {
        columns.push_back(c.name);
        slot.push_back(k);
      }
    }
  }
  std::vector<ExportedTable> tables;
  std::unique_ptr<StoredRows> rows = Rows(kTablesTable, columns, {});
  while (const FieldValue* row = rows->Next()) {
    ExportedTable t;
    for (std::size_t i = 0; i < columns.size(); ++i) {
      const FieldValue& v = row[i];
      switch (slot[i]) {
        case 0: t.source_file = TextOf(v); break;
        case 1: t.target_table = TextOf(v); break;
        case 2: t.rows = IntegerOf(v).value_or(0); break;
        case 3: t.deleted_left_out = IntegerOf(v).value_or(0); break;
        case 4: t.code_page = IntegerOf(v); break;
        case 5:
          if (auto b = IntegerOf(v)) t.code_page_guessed = *b != 0;
          break;
        case 6: t.salvaged_values = IntegerOf(v).value_or(0); break;
        case 7: t.status = TextOf(v); break;
        case 8: t.error = TextOf(v); break;
        default: break;
      }
    }
    tables.push_back(std::move(t));
  }
  return tables;
}

}  // namespace tras_host
