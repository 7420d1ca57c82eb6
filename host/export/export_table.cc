#include "host/export/export_table.h"

#include "core/tras_recordset.h"
#include "host/base/engine_error.h"
#include "host/base/folder_database.h"
#include "host/base/host_error.h"
#include "host/base/table_facts.h"
#include "host/dump/recordset_dump.h"
#include "host/export/checked_rows.h"
#include "platform/afx/exception.h"
#include "platform/dao/dao_database.h"
#include "platform/dao/dao_recordset.h"
#include "platform/dao/dao_salvage.h"

namespace tras_host {
namespace {

constexpr std::uint64_t kProgressEvery = 4096;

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

// What writing the rows of a table came to.
struct Written {
  std::string damage;   // the engine failed at a record
  std::string refusal;  // the rule refused a value
  std::string checksum;
  std::uint64_t passed = 0;  // rows passed on to the target
};

// Streams the rows through the rule into the sink.
Written CopyRows(CTrasRecordset& rs, const std::vector<ExportColumn>& columns, ExportSink& sink, const TableRun& run,
                 const PlannedTable& t) {
  const int fields = rs.GetFieldCount();
  // Numbers of more digits than a double keeps go as their stored digits.
  std::vector<char> exact(static_cast<std::size_t>(fields), 0);
  for (const ExportColumn& c : columns) {
    bool number = c.kind == ColumnKind::kInteger || c.kind == ColumnKind::kDecimal;
    if (c.field >= 0 && number && !DecimalFitsReal(c.length, c.decimals)) exact[static_cast<std::size_t>(c.field)] = 1;
  }
  Written w;
  // The values are checked and hashed on one thread and sent to the
  // database on another.
  CheckedRows checked(nullptr, columns, t.table);
  std::uint64_t read = 0;
  try {
    RowPipeline pipeline(checked, sink.Rows(), AsColumns(columns), t.table);
    StreamRows(rs, pipeline, t.table, [&](COleVariant* row) {
      for (int i = 0; i < fields; ++i) {
        if (exact[static_cast<std::size_t>(i)]) {
          rs.GetFieldDigits(i, row[i]);
        } else {
          rs.GetFieldValue(i, row[i]);
        }
      }
      SetNumber(&row[fields], static_cast<double>(rs.GetRecordNumber()));
      if (run.with_deleted) SetFlag(&row[fields + 1], rs.IsRecordDeleted() != FALSE);
      if (++read % kProgressEvery == 0 && run.progress) run.progress(t.target, read);
    });
  } catch (CException* e) {
    w.damage = DescribeEngineError(e, "reading table " + t.table + " of " + t.folder + " failed");
    e->Delete();
  } catch (const HostError&) {
    if (checked.refusal().empty()) throw;
    w.refusal = checked.refusal();
  }
  w.checksum = checked.Checksum();
  w.passed = checked.rows();
  return w;
}

// The table's outcome once its rows are in: arrived is what the target
// counts.
void Judge(TableResult* result, CTrasRecordset& rs, const Written& w, std::uint64_t arrived, bool with_deleted) {
  std::string before = "; the " + std::to_string(arrived) + " rows before it were exported";
  if (!w.damage.empty()) {
    result->error = w.damage + before;
  } else if (!w.refusal.empty()) {
    result->error = w.refusal + before;
    result->refused = true;
  } else if (arrived != w.passed) {
    result->error = std::to_string(w.passed) + " rows were read but " + std::to_string(arrived) + " arrived";
  } else if (DWORD beyond = rs.GetRecordsBeyondCount(); beyond > 0) {
    // The engine reads to the header's count; whole records after it
    // would be lost without a word, so the table did not arrive whole.
    result->error = RecordsBeyondCountText(static_cast<long>(beyond)) + " (its header counts " +
                    std::to_string(rs.GetStoredRecordCount()) + "), which were not exported";
  } else {
    result->ok = true;
    if (!with_deleted && rs.GetStoredRecordCount() > arrived) {
      result->deleted_left_out = rs.GetStoredRecordCount() - arrived;
    }
  }
  result->rows = arrived;
  result->checksum = w.checksum;
}

// Writes the opened table; a failure of the target passes on as HostError.
void WriteTable(CTrasRecordset& rs, const PlannedTable& t, ExportSink& sink, const TableRun& run,
                TableResult* result) {
  std::vector<ExportColumn> columns = ExportColumns(rs, run.with_deleted);
  sink.Savepoint();
  try {
    sink.CreateTable(t.target, columns);
    Written w = CopyRows(rs, columns, sink, run, t);
    sink.EndRows();
    Judge(result, rs, w, sink.CountRows(t.target), run.with_deleted);
    sink.ReleaseSavepoint();
  } catch (const HostError& e) {
    if (e.exit_code() != kExitDataError) throw;
    result->ok = false;
    result->rows = 0;
    result->checksum.clear();
    result->error = e.what();
    sink.RollbackToSavepoint();
  }
}

}  // namespace

const char* TableResult::Status() const {
  if (!ok) return "failed";
  return salvaged_values > 0 ? "salvaged" : "ok";
}

TableResult ExportTable(const PlannedTable& t, ExportSink& sink, const TableRun& run) {
  TableResult result;
  result.source_file = t.source_file;
  result.target_table = t.target;
  result.full_name = t.full_name.empty() ? t.target : t.full_name;
  if (!t.problem.empty()) {
    result.error = t.problem;
    result.misnamed = true;
    return result;
  }
  // Values the engine delivers as Null instead of stopping (--bad-values,
  // --missing-memo) are counted for the table (only this thread reads the engine).
  const std::uint64_t salvaged_before = dao::SalvagedValueCount();
  SalvageCollector collector(t.source_file, t.target, run.salvaged);
  CDaoDatabase folder_db;
  CTrasRecordset rs(t.place == TablePlace::kFolder ? &folder_db : nullptr);
  try {
    OpenPlannedTable(rs, &folder_db, t);
  } catch (CException* e) {
    result.error = DescribeEngineError(e, "cannot open table " + t.table + " of " + t.folder);
    e->Delete();
    return result;
  }
  CDaoCodePageInfo code_page;
  rs.GetCodePageInfo(code_page);
  result.code_page = code_page.m_nCodePage;
  result.code_page_guessed = code_page.IsGuess() != FALSE;
  WriteTable(rs, t, sink, run, &result);
  result.salvaged_values = dao::SalvagedValueCount() - salvaged_before;
  return result;
}

}  // namespace tras_host
