/*
 * Writes the tables that describe an export: its entities, periods, salvaged values, tables and
 * the export itself. Each Write function builds a CatalogTable, which creates the table in the
 * sink, then passes it rows until they end or one is refused, and closes with Finish, which
 * compares the count in the sink with the count expected and returns a TableResult. The values of
 * a row match the columns by position alone, so the Col list and the values array must be changed
 * together.
 */
#include "host/export/export_catalog.h"

#include <charconv>
#include <cstring>

#include "host/base/host_error.h"
#include "host/export/checked_rows.h"
#include "host/export/export_plan.h"

namespace tras_host {
namespace {

using Kind = FieldValue::Kind;

// kText and kMemo both fall to the default and get 'C', so only kind tells them apart afterwards.
ExportColumn Col(const char* name, ColumnKind kind) {
  ExportColumn c;
  c.name = name;
  c.kind = kind;
  switch (kind) {
    case ColumnKind::kInteger: c.type = 'I'; break;
    case ColumnKind::kDate: c.type = 'D'; break;
    case ColumnKind::kLogical: c.type = 'L'; break;
    case ColumnKind::kBinary: c.type = 'G'; break;
    default: c.type = 'C'; break;
  }
  return c;
}

FieldValue Text(std::string_view text) {
  FieldValue v;
  v.kind = Kind::kText;
  v.bytes = text;
  return v;
}

FieldValue Bytes(std::string_view bytes) {
  FieldValue v;
  v.kind = Kind::kBinary;
  v.bytes = bytes;
  return v;
}

FieldValue Integer(std::int64_t n) {
  FieldValue v;
  v.kind = Kind::kInteger;
  v.integer = n;
  return v;
}

FieldValue Flag(bool b) {
  FieldValue v;
  v.kind = Kind::kLogical;
  v.logical = b;
  return v;
}

FieldValue Null() { return FieldValue{}; }

// For columns where an empty string means that nothing is known; those that use it here are
// declared kMemo, so that the Null survives.
FieldValue TextOrNull(const std::string& text) { return text.empty() ? Null() : Text(text); }

// A number written as text in a fixed member ("2023", "11"); Null when
// empty or not a number.
FieldValue NumberText(const char* text, std::size_t size) {
  // The member may be filled to its last byte with no terminator, so the length is bounded by its
  // size.
  std::size_t n = strnlen(text, size);
  std::int64_t value = 0;
  auto r = std::from_chars(text, text + n, value);
  // The whole text must be consumed: "11" gives 11, but "11a", a leading space or a number too
  // large for 64 bits gives Null.
  if (n == 0 || r.ec != std::errc() || r.ptr != text + n) return Null();
  return Integer(value);
}

// A day of a period; NULL for the zero date that a blank day gives, as
// `tras periods` shows it empty.
FieldValue Day(const COleDateTime& d) {
  // The status is tested first, because m_dt means nothing in a date that is not valid.
  if (d.GetStatus() != COleDateTime::valid || d.m_dt == 0.0) return Null();
  FieldValue v;
  v.kind = Kind::kDate;
  v.number = d.m_dt;
  return v;
}

// A catalogue table being written: its rows go through the rule and into
// its checksum like those of every other table.
class CatalogTable {
 public:
  // The checker keeps references to columns_ and name_ of this object, so a CatalogTable must stay
  // where it was built. It is made in the body because the table has to be created before the sink
  // is asked for its rows.
  CatalogTable(ExportSink& sink, const char* name, std::vector<ExportColumn> columns)
      : sink_(sink), name_(name), columns_(std::move(columns)) {
    sink_.CreateTable(name_, columns_);
    checked_ = std::make_unique<CheckedRows>(&sink_.Rows(), columns_, name_);
  }
  // False once a row was refused (the rows before it stay).
  bool Row(const FieldValue* values) {
    // Later rows are turned away too, so the table holds an unbroken run from the first row and
    // the count in the error message stays true.
    if (!checked_->refusal().empty()) return false;
    try {
      checked_->Row(values);
    } catch (const HostError&) {
      // No refusal on record means that the target itself failed; that is not a matter of one row,
      // so it goes on to the caller.
      if (checked_->refusal().empty()) throw;
      return false;
    }
    return true;
  }
  // rows is the number the caller meant to write, not the number it got through. Call it once,
  // after the last Row, as it also finishes the checksum.
  TableResult Finish(std::uint64_t rows) {
    checked_->EndBatch();  // the rows' values are still there to be sent
    // The rows must be ended before they are counted, or the count could miss some still on their
    // way.
    sink_.EndRows();
    TableResult r;
    r.target_table = name_;
    r.full_name = name_;
    r.rows = sink_.CountRows(name_);
    r.checksum = checked_->Checksum();
    // With 10 rows meant and the fourth refused, 3 arrive, and the error gives the refusal rather
    // than the bare difference in counts. The second message is for rows lost without a refusal.
    r.ok = r.rows == rows && checked_->refusal().empty();
    if (!checked_->refusal().empty()) {
      r.error = checked_->refusal() + "; the " + std::to_string(r.rows) + " rows before it were exported";
    } else if (!r.ok) {
      r.error = std::to_string(rows) + " rows were written but " + std::to_string(r.rows) + " arrived";
    }
    return r;
  }

 private:
  ExportSink& sink_;
  std::string name_;
  std::vector<ExportColumn> columns_;
  std::unique_ptr<CheckedRows> checked_;
};

// Trouble with the folder outranks the pending mark. The pointer is to a literal or into e, so it
// is good only while e lives and is unchanged.
const char* EntityStatus(const CatalogEntity& e) {
  if (!e.row.folder_trouble.empty()) return e.row.folder_trouble.c_str();
  return e.row.pending ? "pending" : "transferred";
}

}  // namespace

TableResult WriteEntitiesTable(ExportSink& sink, const std::vector<CatalogEntity>& entities) {
  // kMemo: a text column whose Null stays Null (an unknown status).
  CatalogTable table(sink, kEntitiesTable,
                     {Col("folder", ColumnKind::kText), Col("name", ColumnKind::kText), Col("status", ColumnKind::kMemo)});
  for (const CatalogEntity& e : entities) {
    FieldValue values[] = {Text(e.row.folder), Text(e.row.name), e.status_known ? Text(EntityStatus(e)) : Null()};
    // Leaving early is enough here: Finish still gets the full number of entities and reports the
    // refusal.
    if (!table.Row(values)) break;
  }
  return table.Finish(entities.size());
}

TableResult WritePeriodsTable(ExportSink& sink, const CArray<_tagROKINFO, _tagROKINFO>& periods) {
  CatalogTable table(sink, kPeriodsTable,
                     {Col("name", ColumnKind::kText), Col("year", ColumnKind::kInteger),
                      Col("month", ColumnKind::kInteger), Col("first_day", ColumnKind::kDate),
                      Col("last_day", ColumnKind::kDate), Col("variant", ColumnKind::kInteger),
                      Col("locked", ColumnKind::kLogical), Col("approved", ColumnKind::kLogical)});
  for (int i = 0; i < periods.GetSize(); ++i) {
    const _tagROKINFO& p = periods[i];
    // The view points into the periods array itself, which outlives the table, so the name is
    // still there when Finish sends the last batch.
    FieldValue values[] = {Text(std::string_view(p.szNazwa, strnlen(p.szNazwa, sizeof p.szNazwa))),
                           NumberText(p.szRok, sizeof p.szRok),
                           NumberText(p.szMiesiac, sizeof p.szMiesiac),
                           Day(p.dtOd),
                           Day(p.dtDo),
                           Integer(p.byWariant),
                           Flag(p.bBlokada),
                           Flag(p.bBOZatw)};
    if (!table.Row(values)) break;
  }
  return table.Finish(static_cast<std::uint64_t>(periods.GetSize()));
}

TableResult WriteSalvagedTable(ExportSink& sink, const std::vector<SalvagedRow>& salvaged) {
  CatalogTable table(sink, kSalvagedTable,
                     {Col("source_file", ColumnKind::kText), Col("target_table", ColumnKind::kText),
                      Col("record", ColumnKind::kInteger), Col("field", ColumnKind::kText),
                      Col("stored", ColumnKind::kBinary), Col("reason", ColumnKind::kText)});
  for (const SalvagedRow& s : salvaged) {
    // The stored value goes out as raw bytes, not as text, so it need not be readable in any code
    // page.
    FieldValue values[] = {Text(s.source_file), Text(s.target_table), Integer(s.record),
                           Text(s.field),       Bytes(s.stored),      Text(s.reason)};
    if (!table.Row(values)) break;
  }
  return table.Finish(salvaged.size());
}

// The result of this table cannot be among its own rows, since it exists only once Finish has
// returned.
TableResult WriteTablesTable(ExportSink& sink, const std::vector<TableResult>& tables) {
  CatalogTable table(sink, kTablesTable,
                     {Col("source_file", ColumnKind::kText), Col("target_table", ColumnKind::kMemo),
                      Col("full_name", ColumnKind::kMemo), Col("rows", ColumnKind::kInteger),
                      Col("deleted_left_out", ColumnKind::kInteger), Col("code_page", ColumnKind::kInteger),
                      Col("code_page_guessed", ColumnKind::kLogical), Col("salvaged_values", ColumnKind::kInteger),
                      Col("status", ColumnKind::kText), Col("error", ColumnKind::kMemo),
                      Col("checksum", ColumnKind::kMemo)});
  for (const TableResult& t : tables) {
    // A code page of 0 means none is known; whether it was guessed is then Null as well, rather
    // than a misleading false. The error is written only for a table that is not ok, whatever the
    // field holds otherwise.
    FieldValue values[] = {Text(t.source_file),
                           TextOrNull(t.target_table),
                           TextOrNull(t.full_name),
                           Integer(static_cast<std::int64_t>(t.rows)),
                           Integer(static_cast<std::int64_t>(t.deleted_left_out)),
                           t.code_page != 0 ? Integer(t.code_page) : Null(),
                           t.code_page != 0 ? Flag(t.code_page_guessed) : Null(),
                           Integer(static_cast<std::int64_t>(t.salvaged_values)),
                           Text(t.Status()),
                           t.ok ? Null() : Text(t.error),
                           TextOrNull(t.checksum)};
    if (!table.Row(values)) break;
  }
  return table.Finish(tables.size());
}

TableResult WriteExportTable(ExportSink& sink, const ExportRecord& e) {
  CatalogTable table(sink, kExportTable,
                     {Col("program", ColumnKind::kText), Col("source", ColumnKind::kText),
                      Col("install", ColumnKind::kText), Col("install_path", ColumnKind::kText),
                      Col("entity", ColumnKind::kText), Col("export_name", ColumnKind::kText),
                      Col("options", ColumnKind::kText), Col("started", ColumnKind::kText),
                      Col("ended", ColumnKind::kText), Col("whole", ColumnKind::kLogical),
                      Col("source_files", ColumnKind::kText)});
  FieldValue values[] = {Text(e.program), Text(e.source),  Text(e.install), Text(e.install_path),
                         Text(e.entity),  Text(e.name),    Text(e.options), Text(e.started),
                         Text(e.ended),   Flag(e.whole),   Text(e.source_files)};
  // The return value can be ignored: with a single row there is no loop to leave, and Finish
  // reports a refusal by itself.
  table.Row(values);
  return table.Finish(1);
}

}  // namespace tras_host
