#include "host/export/export_table.h"

#include "core/tras_recordset.h"
#include "host/base/engine_error.h"
#include "host/base/host_error.h"
#include "host/base/table_facts.h"
#include "host/dump/recordset_dump.h"
#include "platform/afx/exception.h"
#include "platform/dao/dao_recordset.h"
#include "platform/dao/dao_salvage.h"

namespace tras_host {
namespace {

void OpenAt(CTrasRecordset& rs, const PlannedTable& t) {
  switch (t.place) {
    case TablePlace::kEntity: rs.OpenPodmiotRecordset(t.table.c_str(), false); break;
    case TablePlace::kCommon: rs.OpenCommonPodmiotRecordset(t.table.c_str()); break;
    case TablePlace::kArchive: rs.OpenArchiwRecordset(t.table.c_str()); break;
    case TablePlace::kConfig: rs.OpenConfigRecordset(t.table.c_str()); break;
  }
}

void SetNumber(COleVariant* v, double n) {
  if (v->vt != VT_R8) v->Clear();
  v->vt = VT_R8;
  v->dblVal = n;
}

void SetFlag(COleVariant* v, bool b) {
  if (v->vt != VT_BOOL) v->Clear();
  v->vt = VT_BOOL;
  v->boolVal = b ? VARIANT_TRUE : VARIANT_FALSE;
}

// Streams the rows; returns the rows read. Engine failures pass on as
// CException* once the rows read before them are written.
std::uint64_t CopyRows(CTrasRecordset& rs, const std::vector<ExportColumn>& columns, ExportSink& sink,
                       bool with_deleted, const std::string& label) {
  const int fields = rs.GetFieldCount();
  // Numbers of more digits than a double keeps go as their stored digits.
  std::vector<char> exact(static_cast<std::size_t>(fields), 0);
  for (const ExportColumn& c : columns) {
    bool number = c.kind == ColumnKind::kInteger || c.kind == ColumnKind::kDecimal;
    if (c.field >= 0 && number && !DecimalFitsReal(c.length, c.decimals)) exact[static_cast<std::size_t>(c.field)] = 1;
  }
  RowPipeline pipeline(sink.Rows(), AsColumns(columns), label);
  return StreamRows(rs, pipeline, label, [&](COleVariant* row) {
    for (int i = 0; i < fields; ++i) {
      if (exact[static_cast<std::size_t>(i)]) {
        rs.GetFieldDigits(i, row[i]);
      } else {
        rs.GetFieldValue(i, row[i]);
      }
    }
    SetNumber(&row[fields], static_cast<double>(rs.GetRecordNumber()));
    if (with_deleted) SetFlag(&row[fields + 1], rs.IsRecordDeleted() != FALSE);
  });
}

// Whether the table arrived whole: no damage stopped the reading, every row
// read arrived, and no record lies beyond the header's count. result.rows
// holds the rows read and becomes the rows that arrived.
void JudgeArrival(CTrasRecordset& rs, const std::string& damage, std::uint64_t arrived, bool with_deleted,
                  TableResult* result) {
  if (!damage.empty()) {
    result->error = damage + "; the " + std::to_string(arrived) + " rows before it were exported";
  } else if (arrived != result->rows) {
    result->error = std::to_string(result->rows) + " rows were read but " + std::to_string(arrived) + " arrived";
  } else if (DWORD beyond = rs.GetRecordsBeyondCount(); beyond > 0) {
    // The engine reads to the header's count; whole records after it
    // would be lost without a word, so the table did not arrive whole.
    result->error = RecordsBeyondCountText(static_cast<long>(beyond)) + " (its header counts " +
                    std::to_string(rs.GetStoredRecordCount()) + "), which were not exported";
  } else {
    result->ok = true;
    if (!with_deleted && rs.GetStoredRecordCount() > result->rows) {
      result->deleted_left_out = rs.GetStoredRecordCount() - result->rows;
    }
  }
  result->rows = arrived;
}

}  // namespace

TableResult ExportTable(const PlannedTable& t, ExportSink& sink, bool with_deleted) {
  TableResult result;
  result.source_file = t.source_file;
  result.target_table = t.target;
  if (!t.problem.empty()) {
    result.error = t.problem;
    return result;
  }
  // Values the engine delivers as Null instead of stopping (--bad-values,
  // --missing-memo) are counted for the table (only this thread reads the engine).
  const std::uint64_t salvaged_before = dao::SalvagedValueCount();
  CTrasRecordset rs;
  try {
    OpenAt(rs, t);
  } catch (CException* e) {
    result.error = DescribeEngineError(e, "cannot open table " + t.table + " of " + t.folder);
    e->Delete();
    return result;
  }
  CDaoCodePageInfo code_page;
  rs.GetCodePageInfo(code_page);
  result.code_page = code_page.m_nCodePage;
  result.code_page_guessed = code_page.IsGuess() != FALSE;
  std::vector<ExportColumn> columns = ExportColumns(rs, with_deleted);
  sink.Savepoint();
  try {
    sink.CreateTable(t.target, columns);
    std::string damage;
    try {
      result.rows = CopyRows(rs, columns, sink, with_deleted, t.table);
    } catch (CException* e) {
      damage = DescribeEngineError(e, "reading table " + t.table + " of " + t.folder + " failed");
      e->Delete();
    }
    sink.EndRows();
    JudgeArrival(rs, damage, sink.CountRows(t.target), with_deleted, &result);
    result.salvaged_values = dao::SalvagedValueCount() - salvaged_before;
    sink.ReleaseSavepoint();
  } catch (const HostError& e) {
    if (e.exit_code() != kExitDataError) throw;
    result.ok = false;
    result.rows = 0;
    result.error = e.what();
    sink.RollbackToSavepoint();
  }
  return result;
}

}  // namespace tras_host
