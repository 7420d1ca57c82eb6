#include "host/export/export_catalog.h"

#include <charconv>
#include <cstring>

#include "host/export/export_plan.h"

namespace tras_host {
namespace {

using Kind = FieldValue::Kind;

ExportColumn Col(const char* name, ColumnKind kind) {
  ExportColumn c;
  c.name = name;
  c.kind = kind;
  switch (kind) {
    case ColumnKind::kInteger: c.type = 'I'; break;
    case ColumnKind::kDate: c.type = 'D'; break;
    case ColumnKind::kLogical: c.type = 'L'; break;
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

// A number written as text in a fixed member ("2023", "11"); Null when
// empty or not a number.
FieldValue NumberText(const char* text, std::size_t size) {
  std::size_t n = strnlen(text, size);
  std::int64_t value = 0;
  auto r = std::from_chars(text, text + n, value);
  if (n == 0 || r.ec != std::errc() || r.ptr != text + n) return Null();
  return Integer(value);
}

FieldValue Date(const COleDateTime& d) {
  if (d.GetStatus() != COleDateTime::valid) return Null();
  FieldValue v;
  v.kind = Kind::kDate;
  v.number = d.m_dt;
  return v;
}

TableResult Finish(ExportSink& sink, const char* name, std::uint64_t rows) {
  sink.Rows().EndBatch();  // the rows' values are still there to be sent
  sink.EndRows();
  TableResult r;
  r.target_table = name;
  r.rows = sink.CountRows(name);
  r.ok = r.rows == rows;
  if (!r.ok) r.error = std::to_string(rows) + " rows were written but " + std::to_string(r.rows) + " arrived";
  return r;
}

}  // namespace

TableResult WriteEntitiesTable(ExportSink& sink, const std::vector<CatalogEntity>& entities) {
  // kMemo: a text column whose Null stays Null (an unknown status).
  sink.CreateTable(kEntitiesTable, {Col("folder", ColumnKind::kText), Col("name", ColumnKind::kText),
                                    Col("status", ColumnKind::kMemo)});
  TableWriter& rows = sink.Rows();
  for (const CatalogEntity& e : entities) {
    FieldValue values[] = {Text(e.row.folder), Text(e.row.name),
                           e.status_known ? Text(e.row.pending ? "pending" : "transferred") : Null()};
    rows.Row(values);
  }
  return Finish(sink, kEntitiesTable, entities.size());
}

TableResult WritePeriodsTable(ExportSink& sink, const CArray<_tagROKINFO, _tagROKINFO>& periods) {
  sink.CreateTable(kPeriodsTable,
                   {Col("name", ColumnKind::kText), Col("year", ColumnKind::kInteger),
                    Col("month", ColumnKind::kInteger), Col("first_day", ColumnKind::kDate),
                    Col("last_day", ColumnKind::kDate), Col("variant", ColumnKind::kInteger),
                    Col("locked", ColumnKind::kLogical), Col("approved", ColumnKind::kLogical)});
  TableWriter& rows = sink.Rows();
  for (int i = 0; i < periods.GetSize(); ++i) {
    const _tagROKINFO& p = periods[i];
    FieldValue values[] = {Text(std::string_view(p.szNazwa, strnlen(p.szNazwa, sizeof p.szNazwa))),
                           NumberText(p.szRok, sizeof p.szRok),
                           NumberText(p.szMiesiac, sizeof p.szMiesiac),
                           Date(p.dtOd),
                           Date(p.dtDo),
                           Integer(p.byWariant),
                           Flag(p.bBlokada),
                           Flag(p.bBOZatw)};
    rows.Row(values);
  }
  return Finish(sink, kPeriodsTable, static_cast<std::uint64_t>(periods.GetSize()));
}

TableResult WriteTablesTable(ExportSink& sink, const std::vector<TableResult>& tables) {
  sink.CreateTable(kTablesTable,
                   {Col("source_file", ColumnKind::kText), Col("target_table", ColumnKind::kText),
                    Col("rows", ColumnKind::kInteger), Col("deleted_left_out", ColumnKind::kInteger),
                    Col("code_page", ColumnKind::kInteger), Col("code_page_guessed", ColumnKind::kLogical),
                    Col("salvaged_values", ColumnKind::kInteger), Col("status", ColumnKind::kText),
                    Col("error", ColumnKind::kMemo)});
  TableWriter& rows = sink.Rows();
  for (const TableResult& t : tables) {
    FieldValue values[] = {Text(t.source_file),
                           Text(t.target_table),
                           Integer(static_cast<std::int64_t>(t.rows)),
                           Integer(static_cast<std::int64_t>(t.deleted_left_out)),
                           t.code_page != 0 ? Integer(t.code_page) : Null(),
                           t.code_page != 0 ? Flag(t.code_page_guessed) : Null(),
                           Integer(static_cast<std::int64_t>(t.salvaged_values)),
                           Text(t.ok ? "ok" : "failed"),
                           t.ok ? Null() : Text(t.error)};
    rows.Row(values);
  }
  return Finish(sink, kTablesTable, tables.size());
}

}  // namespace tras_host
