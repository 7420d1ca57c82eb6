/*
 * Presents a stored export as one side of a comparison, reading it through an ExportReader that
 * the side owns. Tables turns the reader's list into SideTable entries and attaches what KnownSame
 * can later judge by: checksum, recorded files and options. The name kept in SideTable::stored
 * leads Columns and Rows back to the table in the database. Deleted records stay out of the
 * comparison: Columns hides their flag, and Rows fetches it as an extra last column and filters on
 * it.
 */
#include "host/diff/export_side.h"

#include "host/diff/known_same.h"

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
      // SQLite has no boolean storage class, so the flag may arrive as an integer as well as a
      // logical. A value of another kind, such as a null, counts as not deleted.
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
  std::optional<ExportRecord> record = reader_->Record();
  std::vector<SideFile> files = record ? RecordedFiles(record->source_files) : std::vector<SideFile>();
  std::vector<SideTable> tables;
  for (const ExportedTable& t : reader_->Tables()) {
    if (t.source_file.empty()) continue;  // the export's own tables: no table of the entity
    SideTable table;
    table.name = t.full_name.empty() ? t.target_table : t.full_name;
    table.stored = t.target_table;
    table.source_file = t.source_file;
    if (t.status == "failed") {
      table.problem = "the export recorded it as failed" + (t.error.empty() ? std::string() : ": " + t.error);
    } else if (!reader_->HasTable(t.target_table)) {
      table.problem = "tras_tables lists it, but the export holds no such table";
    }
    table.checksum = t.checksum;
    // With deleted records in the export, the recorded count could include rows that Rows leaves
    // out, so it is taken over only when the options rule them out.
    if (record && record->options.find("\"deleted\":false") != std::string::npos) table.rows = t.rows;
    // Without files and options SameAsRecorded cannot match, so an export that is not whole is
    // never passed over on the strength of its source files.
    if (record && record->whole) {
      // The files this table was read from: its own, and its memo file
      // (the same name with another extension).
      const std::string stem = t.source_file.substr(0, t.source_file.size() > 4 ? t.source_file.size() - 4 : 0);
      // For dane/abc.dbf the stem is dane/abc, so dane/abc.fpt matches too, while the equal length
      // keeps out dane/abcd.dbf.
      for (const SideFile& f : files) {
        if (f.relative.size() == t.source_file.size() && f.relative.compare(0, stem.size(), stem) == 0) {
          table.files.push_back(f);
        }
      }
      table.options = record->options;
    }
    tables.push_back(std::move(table));
  }
  return tables;
}

std::vector<SideColumn> ExportSide::Columns(const SideTable& table) {
  std::vector<SideColumn> columns;
  for (const StoredColumn& c : reader_->Columns(table.stored)) {
    if (c.name == kDeletedColumn) continue;
    columns.push_back({c.name, c.name == "_recno" ? 'I' : '\0', "", c.declared, 0, 0});
  }
  return columns;
}

std::unique_ptr<StoredRows> ExportSide::Rows(const SideTable& table, const std::vector<std::string>& columns,
                                             const std::vector<OrderColumn>& order) {
  std::vector<OrderColumn> by = order;
  // A database promises no row order unless asked for one, so without a key the record number
  // gives it.
  if (by.empty()) by.push_back({"_recno", OrderAs::kNative});
  bool has_deleted = false;
  for (const StoredColumn& c : reader_->Columns(table.stored)) has_deleted = has_deleted || c.name == kDeletedColumn;
  if (!has_deleted) return reader_->Rows(table.stored, columns, by);
  std::vector<std::string> with_flag = columns;
  with_flag.push_back(kDeletedColumn);
  // The flag stands right behind the requested columns: with two of them it is at index 2, which
  // is columns.size().
  return std::make_unique<LiveRows>(reader_->Rows(table.stored, with_flag, by), columns.size());
}

}  // namespace tras_host
