#include "cli/recordset_dump.h"

#include "cli/code_page_notice.h"

#include "cli/cli_error.h"
#include "cli/engine_error.h"
#include "cli/number_format.h"
#include "cli/progress.h"
#include "cli/row_pipeline.h"
#include "cli/row_shape.h"
#include "cli/table_facts.h"
#include "cli/warning.h"
#include "platform/afx/exception.h"
#include "platform/dao/dao_field_info.h"
#include "platform/dao/dao_recordset.h"

namespace tras_cli {

std::vector<Column> RecordsetColumns(CDaoRecordset& rs) {
  std::vector<Column> columns;
  short n = rs.GetFieldCount();
  for (short i = 0; i < n; ++i) {
    CDaoFieldInfo info;
    rs.GetFieldInfo(i, info);
    columns.push_back(Column{info.m_strName.str(), info.m_chXbaseType, static_cast<int>(info.m_lLength)});
  }
  return columns;
}

namespace {

// How a field goes into the batch. N and F values must reach the output as
// the table stores them. A field of at most 15 characters holds at most 15
// significant digits, which a double keeps exactly, so the shortest text of
// its double (FormatNumber) is the stored value in normal form, wherever
// FormatNumber writes plain notation: such a field is read as its double,
// the faster way, and only a value outside plain notation again as its
// digits. A wider field is always read as its digits. The columns of the
// row as stored come from the record itself.
enum class ReadAs : char { kValue, kNumber, kDigits, kRecordNumber, kDeleted };

constexpr int kExactDoubleDigits = 15;

// How one column of the layout is read, and from which field.
struct ColumnRead {
  ReadAs read_as;
  int field;
};

ColumnRead ReadFor(const Column& c, const ColumnSource& source) {
  switch (source.kind) {
    case ColumnSource::Kind::kRecordNumber: return {ReadAs::kRecordNumber, -1};
    case ColumnSource::Kind::kDeleted: return {ReadAs::kDeleted, -1};
    case ColumnSource::Kind::kField: break;
  }
  if (!c.digits()) return {ReadAs::kValue, source.field};
  return {c.length > 0 && c.length <= kExactDoubleDigits ? ReadAs::kNumber : ReadAs::kDigits, source.field};
}

// A column read other than a plain value or a number.
void ReadOther(CDaoRecordset& rs, const ColumnRead& read, COleVariant& value) {
  switch (read.read_as) {
    case ReadAs::kValue:
    case ReadAs::kNumber:
      break;
    case ReadAs::kDigits:
      rs.GetFieldDigits(read.field, value);
      break;
    case ReadAs::kRecordNumber:
      value = COleVariant(static_cast<LONG>(rs.GetRecordNumber()));
      break;
    case ReadAs::kDeleted:
      value = COleVariant(static_cast<short>(rs.IsRecordDeleted()), VT_BOOL);
      break;
  }
}

// The fields of the current row into row: the usual columns (a value, a
// number read as its double) on the short path, once per value.
void ReadRow(CDaoRecordset& rs, const std::vector<ColumnRead>& reads, COleVariant* row) {
  const std::size_t count = reads.size();
  const ColumnRead* read = reads.data();
  for (std::size_t i = 0; i < count; ++i) {
    const ColumnRead r = read[i];
    COleVariant& value = row[i];
    if (r.read_as == ReadAs::kValue) {
      rs.GetFieldValue(r.field, value);
    } else if (r.read_as == ReadAs::kNumber) {
      rs.GetFieldValue(r.field, value);
      if (value.vt == VT_R8 && !IsPlainNumber(value.dblVal)) rs.GetFieldDigits(r.field, value);
    } else {
      ReadOther(rs, r, value);
    }
  }
}

}  // namespace

std::uint64_t StreamRows(CDaoRecordset& rs, RowPipeline& pipeline, const std::string& label,
                         const std::function<void(COleVariant* row)>& fill) {
  Progress progress(label, rs.GetStoredRecordCount(), Progress::Wanted());
  std::uint64_t done = 0;
  try {
    while (!rs.IsEOF()) {
      RowBatch& batch = pipeline.Current();
      fill(batch.NextRow());
      batch.CommitRow();
      pipeline.SubmitIfFull();
      ++done;
      progress.Update(done);
      rs.MoveNext();
    }
  } catch (CException* e) {
    // The rows read before the engine failed are still written out.
    try {
      pipeline.Finish();
    } catch (...) {
      e->Delete();
      throw;
    }
    throw;
  }
  pipeline.Finish();
  progress.Finish(done, !rs.m_strFilter.IsEmpty());
  return done;
}

std::uint64_t DumpRecordset(CDaoRecordset& rs, TableWriter& writer, const std::string& label) {
  return DumpRecordset(rs, writer, label, LayoutOf(rs, RowShape(), label));
}

std::uint64_t DumpRecordset(CDaoRecordset& rs, TableWriter& writer, const std::string& label,
                            const DumpLayout& layout) {
  const std::vector<Column>& columns = layout.columns;
  writer.Begin(columns);
  std::vector<ColumnRead> reads;
  for (std::size_t i = 0; i < columns.size(); ++i) reads.push_back(ReadFor(columns[i], layout.sources[i]));
  RowPipeline pipeline(writer, columns, label);
  return StreamRows(rs, pipeline, label, [&](COleVariant* row) { ReadRow(rs, reads, row); });
}

void DumpTable(CDaoRecordset& rs, TableWriter& writer, OutputStream& out, const std::string& table,
               const std::string& folder, const RowShape& shape) {
  WarnAboutCodePage(rs, table + " of " + folder, out);
  if (DWORD beyond = rs.GetRecordsBeyondCount(); beyond > 0) {
    Warn(out, "warning: table " + table + " of " + folder + ": " + RecordsBeyondCountText(beyond) +
                  " (its header counts " + std::to_string(rs.GetStoredRecordCount()) + ")");
  }
  // Before any row: a field name that the table lacks writes nothing.
  const DumpLayout layout = LayoutOf(rs, shape, table + " of " + folder);
  try {
    DumpRecordset(rs, writer, table, layout);
  } catch (CException* e) {
    std::string text = DescribeEngineError(e, "reading table " + table + " of " + folder + " failed");
    e->Delete();
    out.Flush();  // the rows before the failure stay written
    ThrowDataError(text);
  }
}

}  // namespace tras_cli
