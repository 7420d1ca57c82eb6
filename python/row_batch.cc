#include "python/row_batch.h"

#include <cmath>

#include "platform/afx/exception.h"
#include "platform/dao/dao_recordset.h"
#include "python/salvage_sink.h"

namespace trasdll_py {
namespace {

constexpr int kExactDoubleDigits = 15;
constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

bool IsNumber(char type) { return type == 'N' || type == 'F'; }

// Bytes of the text or binary value a variant holds.
std::size_t WeightOf(const COleVariant& v) {
  if (v.vt == VT_BSTR) return v.TextView().size();
  if (v.vt == (VT_ARRAY | VT_UI1)) return v.BinaryView().size();
  return 0;
}

}  // namespace

bool ExactDouble(double d, int length, int decimals, long long* scaled) {
  if (length > kExactDoubleDigits || decimals < 0 || decimals > kExactDoubleDigits || !std::isfinite(d)) return false;
  const double power = kPowersOfTen[decimals];
  const double units = std::nearbyint(d * power);
  if (std::fabs(units) >= kPowersOfTen[kExactDoubleDigits]) return false;
  if (units / power != d) return false;
  *scaled = static_cast<long long>(units);
  return true;
}

RowReader::RowReader(CDaoRecordset& rs, const std::vector<ColumnInfo>& columns, bool deleted)
    : rs_(rs), columns_(columns), deleted_(deleted) {
  for (std::size_t i = 0; i < columns_.size(); ++i) {
    const ColumnInfo& c = columns_[i];
    indexes_.push_back(static_cast<int>(i));
    if (!IsNumber(c.type)) {
      read_as_.push_back(ReadAs::kValue);
    } else {
      read_as_.push_back(c.length <= kExactDoubleDigits ? ReadAs::kNumber : ReadAs::kDigits);
    }
  }
  for (std::size_t i = 0; i < columns_.size();) {
    Step step{static_cast<int>(i), 0};
    while (i < columns_.size() && read_as_[i] != ReadAs::kDigits) {
      ++step.count;
      ++i;
    }
    if (step.count == 0) ++i;  // one column of digits
    steps_.push_back(step);
  }
}

// Reads the current row into row; gives the bytes of its texts.
std::size_t RowReader::ReadRow(COleVariant* row) {
  for (const Step& step : steps_) {
    if (step.count == 0) {
      rs_.GetFieldDigits(step.first, row[step.first]);
      continue;
    }
    rs_.GetFieldValues(indexes_.data() + step.first, step.count, row + step.first);
    for (int i = step.first; i < step.first + step.count; ++i) {
      if (read_as_[static_cast<std::size_t>(i)] != ReadAs::kNumber || row[i].vt != VT_R8) continue;
      const ColumnInfo& c = columns_[static_cast<std::size_t>(i)];
      long long scaled = 0;
      if (!ExactDouble(row[i].dblVal, c.length, c.decimals, &scaled)) rs_.GetFieldDigits(i, row[i]);
    }
  }
  std::size_t bytes = 0;
  for (std::size_t i = 0; i < columns_.size(); ++i) bytes += WeightOf(row[i]);
  return bytes;
}

void RowReader::Fill(RowBatch& batch, std::size_t max_rows, std::size_t max_bytes) {
  batch.columns = columns_.size();
  batch.rows = 0;
  batch.salvaged.clear();
  batch.deleted.clear();
  batch.failed = false;
  batch.end = false;
  if (batch.values.size() < max_rows * batch.columns) batch.values.resize(max_rows * batch.columns);
  ScopedSalvageSink sink(&batch.salvaged);
  std::size_t bytes = 0;
  try {
    while (batch.rows < max_rows && bytes < max_bytes) {
      if (rs_.IsEOF()) {
        batch.end = true;
        return;
      }
      COleVariant* row = batch.values.data() + batch.rows * batch.columns;
      bytes += ReadRow(row);
      if (deleted_) batch.deleted.push_back(rs_.IsRecordDeleted() ? 1 : 0);
      ++batch.rows;
      rs_.MoveNext();
    }
    if (rs_.IsEOF()) batch.end = true;
  } catch (CException* e) {
    // A failure within a row leaves it out; one of the move past a row (a
    // table cut short) comes after it.
    if (batch.deleted.size() > batch.rows) batch.deleted.pop_back();
    batch.failed = true;
    batch.end = true;
    batch.failure = FailureOf(e);
  }
}

}  // namespace trasdll_py
