#include "cli/recordset_dump.h"

#include "cli/code_page_notice.h"

#include "cli/cli_error.h"
#include "cli/engine_error.h"
#include "cli/number_format.h"
#include "cli/progress.h"
#include "cli/row_pipeline.h"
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
// digits. A wider field is always read as its digits.
enum class ReadAs : char { kValue, kNumber, kDigits };

constexpr int kExactDoubleDigits = 15;

ReadAs ReadAsFor(const Column& c) {
  if (!c.digits()) return ReadAs::kValue;
  return c.length > 0 && c.length <= kExactDoubleDigits ? ReadAs::kNumber : ReadAs::kDigits;
}

void ReadRow(CDaoRecordset& rs, const std::vector<ReadAs>& read_as, COleVariant* row) {
  const int count = static_cast<int>(read_as.size());
  for (int i = 0; i < count; ++i) {
    switch (read_as[static_cast<std::size_t>(i)]) {
      case ReadAs::kValue:
        rs.GetFieldValue(i, row[i]);
        break;
      case ReadAs::kNumber:
        rs.GetFieldValue(i, row[i]);
        if (row[i].vt == VT_R8 && !IsPlainNumber(row[i].dblVal)) rs.GetFieldDigits(i, row[i]);
        break;
      case ReadAs::kDigits:
        rs.GetFieldDigits(i, row[i]);
        break;
    }
  }
}

}  // namespace

std::uint64_t StreamRows(CDaoRecordset& rs, RowPipeline& pipeline, const std::string& label,
                         const std::function<void(COleVariant* row)>& fill) {
  Progress progress(label, rs.GetStoredRecordCount(), Progress::StderrIsTerminal());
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
  progress.Finish(done);
  return done;
}

std::uint64_t DumpRecordset(CDaoRecordset& rs, TableWriter& writer, const std::string& label) {
  std::vector<Column> columns = RecordsetColumns(rs);
  writer.Begin(columns);
  std::vector<ReadAs> read_as;
  for (const Column& c : columns) read_as.push_back(ReadAsFor(c));
  RowPipeline pipeline(writer, columns, label);
  return StreamRows(rs, pipeline, label, [&](COleVariant* row) { ReadRow(rs, read_as, row); });
}

void DumpTable(CDaoRecordset& rs, TableWriter& writer, OutputStream& out, const std::string& table,
               const std::string& folder) {
  WarnAboutCodePage(rs, table + " of " + folder, out);
  try {
    DumpRecordset(rs, writer, table);
  } catch (CException* e) {
    std::string text = DescribeEngineError(e, "reading table " + table + " of " + folder + " failed");
    e->Delete();
    out.Flush();  // the rows before the failure stay written
    ThrowDataError(text);
  }
}

}  // namespace tras_cli
