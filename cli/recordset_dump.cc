#include "cli/recordset_dump.h"

#include "cli/code_page_notice.h"

#include "cli/cli_error.h"
#include "cli/engine_error.h"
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
    columns.push_back(Column{info.m_strName.str(), info.m_chXbaseType});
  }
  return columns;
}

std::uint64_t DumpRecordset(CDaoRecordset& rs, TableWriter& writer, const std::string& label) {
  std::vector<Column> columns = RecordsetColumns(rs);
  writer.Begin(columns);
  Progress progress(label, rs.GetStoredRecordCount(), Progress::StderrIsTerminal());
  std::uint64_t done = 0;
  const int count = static_cast<int>(columns.size());
  // N and F fields are read as their stored digits, the rest as values.
  std::vector<char> digits(columns.size());
  for (std::size_t i = 0; i < columns.size(); ++i) digits[i] = columns[i].digits();
  RowPipeline pipeline(writer, columns, label);
  try {
    while (!rs.IsEOF()) {
      RowBatch& batch = pipeline.Current();
      COleVariant* row = batch.NextRow();
      for (int i = 0; i < count; ++i) {
        if (digits[static_cast<std::size_t>(i)]) {
          rs.GetFieldDigits(i, row[i]);
        } else {
          rs.GetFieldValue(i, row[i]);
        }
      }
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
