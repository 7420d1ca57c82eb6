#include "host/diff/export_side.h"

namespace tras_host {
namespace {

constexpr const char* kDeletedColumn = "_deleted";

// The rows of a table without those marked deleted: the query's last
// column is _deleted, which the rows handed on do not show.
class LiveRows : public StoredRows {
 public:
  LiveRows(std::unique_ptr<StoredRows> rows, std::size_t flag) : rows_(std::move(rows)), flag_(flag) {}
  const FieldValue* Next() override {
    while (const FieldValue* row = rows_->Next()) {
      const FieldValue& f = row[flag_];
      bool deleted = (f.kind == FieldValue::Kind::kLogical && f.logical) ||
                     (f.kind == FieldValue::Kind::kInteger && f.integer != 0);
      if (!deleted) return row;
    }
    return nullptr;
  }

 private:
  std::unique_ptr<StoredRows> rows_;
  std::size_t flag_;
};

}  // namespace

ExportSide::ExportSide(std::unique_ptr<ExportReader> reader) : reader_(std::move(reader)) {}

std::vector<SideTable> ExportSide::Tables() {
  std::vector<SideTable> tables;
  for (const ExportedTable& t : reader_->Tables()) {
    SideTable table{t.target_table, t.source_file, "", ""};
    if (t.status != "ok") {
      table.problem = "the export recorded it as " + (t.status.empty() ? std::string("not whole") : t.status) +
                      (t.error.empty() ? "" : ": " + t.error);
    } else if (!reader_->HasTable(t.target_table)) {
      table.problem = "tras_tables lists it, but the export holds no such table";
    }
    tables.push_back(std::move(table));
  }
  return tables;
}

std::vector<SideColumn> ExportSide::Columns(const SideTable& table) {
  std::vector<SideColumn> columns;
  for (const StoredColumn& c : reader_->Columns(table.name)) {
    if (c.name == kDeletedColumn) continue;
    columns.push_back({c.name, c.name == "_recno" ? 'I' : '\0', "", c.declared, 0, 0});
  }
  return columns;
}

std::unique_ptr<StoredRows> ExportSide::Rows(const SideTable& table, const std::vector<std::string>& columns,
                                             const std::vector<OrderColumn>& order) {
  std::vector<OrderColumn> by = order;
  if (by.empty()) by.push_back({"_recno", OrderAs::kNative});
  bool has_deleted = false;
  for (const StoredColumn& c : reader_->Columns(table.name)) has_deleted = has_deleted || c.name == kDeletedColumn;
  if (!has_deleted) return reader_->Rows(table.name, columns, by);
  std::vector<std::string> with_flag = columns;
  with_flag.push_back(kDeletedColumn);
  return std::make_unique<LiveRows>(reader_->Rows(table.name, with_flag, by), columns.size());
}

}  // namespace tras_host
