#include "host/dump/recordset_dump.h"

#include "host/base/code_page_notice.h"

#include "host/base/engine_error.h"
#include "host/base/host_error.h"
#include "host/base/number_format.h"
#include "host/base/progress.h"
#include "host/base/table_facts.h"
#include "host/base/warning.h"
#include "host/dump/row_pipeline.h"
#include "host/dump/row_shape.h"
#include "platform/afx/exception.h"
#include "platform/dao/dao_field_info.h"
#include "platform/dao/dao_recordset.h"

namespace tras_host {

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

// How a row is read, worked out once per table: the columns in their order
// as steps, each a run of neighbouring columns that are values or numbers
// (read with one call, GetFieldValues) or one column of another kind. A
// number that its double does not write in plain notation is read again as
// its digits, right after its run.
class RowReader {
 public:
  explicit RowReader(std::vector<ColumnRead> reads) : reads_(std::move(reads)) {
    for (std::size_t i = 0; i < reads_.size();) {
      Step step{i, 0, fields_.size(), numbers_.size()};
      for (; i < reads_.size() && IsValue(reads_[i]); ++i) {
        if (reads_[i].read_as == ReadAs::kNumber) numbers_.push_back(i);
        fields_.push_back(reads_[i].field);
        ++step.count;
      }
      if (step.count == 0) ++i;  // a column of another kind
      step.numbers_end = numbers_.size();
      steps_.push_back(step);
    }
  }

  void Read(CDaoRecordset& rs, COleVariant* row) const {
    for (const Step& step : steps_) {
      if (step.count == 0) {
        ReadOther(rs, reads_[step.column], row[step.column]);
        continue;
      }
      rs.GetFieldValues(fields_.data() + step.field, static_cast<int>(step.count), row + step.column);
      for (std::size_t k = step.numbers; k < step.numbers_end; ++k) {
        COleVariant& value = row[numbers_[k]];
        if (value.vt == VT_R8 && !IsPlainNumber(value.dblVal)) rs.GetFieldDigits(reads_[numbers_[k]].field, value);
      }
    }
  }

 private:
  struct Step {
    std::size_t column;  // the first column of the step
    std::size_t count;   // columns of the run; 0: one column of another kind
    std::size_t field;   // the run's first entry in fields_
    std::size_t numbers;  // the run's numbers: numbers_[numbers .. numbers_end)
    std::size_t numbers_end = 0;
  };
  static bool IsValue(const ColumnRead& r) { return r.read_as == ReadAs::kValue || r.read_as == ReadAs::kNumber; }

  std::vector<ColumnRead> reads_;
  std::vector<int> fields_;
  std::vector<std::size_t> numbers_;
  std::vector<Step> steps_;
};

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
  const RowReader reader(std::move(reads));
  RowPipeline pipeline(writer, columns, label);
  return StreamRows(rs, pipeline, label, [&](COleVariant* row) { reader.Read(rs, row); });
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

}  // namespace tras_host
