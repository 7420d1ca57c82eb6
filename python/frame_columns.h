// FrameColumns: a result's rows as one array per column, for a pandas
// DataFrame (python/trasdll/__init__.py assembles it). The columns are
// typed from their fields' declarations and filled in C++: numbers without
// decimals as int64 with a mask of the blanks (pandas' nullable Int64),
// dates as datetime64[ns] (NaT for a blank), logicals as bool with a mask
// (pandas' boolean), numbers with decimals as float64 (NaN for a blank)
// when asked; none of these makes a Python object per value. Texts,
// memos, binary fields and numbers with decimals (as decimal.Decimal by
// default) are object arrays. A column whose values do not fit its typed
// array (a stored number with decimals in a field that declares none, one
// past int64, a date outside datetime64[ns]) becomes an object array of
// those values instead. Every call needs Python's lock.
#pragma once

#include <pybind11/pybind11.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "python/open_result.h"
#include "python/row_batch.h"

namespace trasdll_py {

class ValueObjects;

class FrameColumns {
 public:
  // Columns for a result with these fields (and the deletion marks, when
  // `deleted`); decimals_as_float: numbers with decimals as float64.
  FrameColumns(const std::vector<ColumnInfo>& columns, bool deleted, bool decimals_as_float);
  ~FrameColumns();
  FrameColumns(const FrameColumns&) = delete;
  FrameColumns& operator=(const FrameColumns&) = delete;

  // Appends the rows of batch.
  void Add(const RowBatch& batch);
  // The columns: a list of (key, kind, array, mask-or-None) with kind
  // 'int', 'float', 'bool', 'date' or 'object'; keys as the records give them.
  pybind11::list Take(const std::vector<std::string>& keys);

 private:
  struct Column;
  void AddValue(Column& column, std::size_t c, const PackedValue& v, const RowBatch& batch);
  void ToObjects(Column& column);

  std::vector<ColumnInfo> infos_;
  std::vector<std::unique_ptr<Column>> columns_;
  std::unique_ptr<ValueObjects> values_;
  bool deleted_;
  std::size_t rows_ = 0;
};

}  // namespace trasdll_py
