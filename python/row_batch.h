// RowBatch and RowReader: the rows of an open recordset read in batches by
// a thread that need not hold Python's lock. A batch holds whole rows only,
// as the engine's variants, with what the engine salvaged while reading
// them and the failure that ended them, if one did: the rows before a
// failure are delivered, then the failure, and never part of a row.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/afx/ole_variant.h"
#include "platform/dao/dao_salvage.h"
#include "python/engine_failure.h"
#include "python/open_result.h"

class CDaoRecordset;

namespace trasdll_py {

struct RowBatch {
  std::size_t columns = 0;
  std::size_t rows = 0;
  // rows * columns values, row after row; the storage is kept from batch
  // to batch. An N or F column holds its number as VT_R8 where that double
  // gives the stored digits (see ExactDouble), else the digits as VT_BSTR.
  std::vector<COleVariant> values;
  std::vector<std::uint8_t> deleted;  // per row, when the reader tells deletion
  std::vector<dao::SalvagedValue> salvaged;
  bool end = false;     // no row follows these
  bool failed = false;  // the read ended in failure, after these rows
  EngineFailure failure;

  const COleVariant* Row(std::size_t r) const { return values.data() + r * columns; }
};

// Whether a number column's double `d` is the value its field stores, read
// in the normal form of its digits: a field of up to 15 characters holds at
// most 15 significant digits, which a double keeps, so the decimal of
// `decimals` places nearest d (its units in *scaled) is the stored value when
// it gives d back. False for anything else (more decimals stored than
// declared, a field that does not hold that few digits).
bool ExactDouble(double d, int length, int decimals, long long* scaled);

class RowReader {
 public:
  // Reads rs, whose columns are `columns`; `deleted` adds each row's
  // deletion mark.
  RowReader(CDaoRecordset& rs, const std::vector<ColumnInfo>& columns, bool deleted);

  // Reads the rows from the current one on into batch (emptied first), up
  // to max_rows rows or about max_bytes of text and binary values, moving
  // past each. The caller holds neither lock. Values salvaged meanwhile go
  // to the batch.
  void Fill(RowBatch& batch, std::size_t max_rows, std::size_t max_bytes);

 private:
  enum class ReadAs : std::uint8_t { kValue, kNumber, kDigits };
  struct Step {
    int first;  // first column of the step
    int count;  // a run of kValue / kNumber columns read with one call; 0 for one kDigits column
  };
  std::size_t ReadRow(COleVariant* row);

  CDaoRecordset& rs_;
  std::vector<ColumnInfo> columns_;
  std::vector<ReadAs> read_as_;
  std::vector<Step> steps_;
  std::vector<int> indexes_;  // 0 .. columns-1, for GetFieldValues
  bool deleted_;
};

}  // namespace trasdll_py
