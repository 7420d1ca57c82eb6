#include "cli/row_batch.h"

namespace tras_cli {
namespace {

std::size_t ValueBytes(const COleVariant& v) {
  if (v.vt == VT_BSTR) return v.TextView().size();
  if (v.vt == (VT_ARRAY | VT_UI1)) return v.BinaryView().size();
  return 0;
}

}  // namespace

std::size_t RowBatch::MemoBytes(const COleVariant* row) const {
  std::size_t bytes = 0;
  for (std::size_t c : memo_columns_) bytes += ValueBytes(row[c]);
  return bytes;
}

void RowBatch::Clear() {
  for (std::size_t r = 0; r < rows_; ++r) {
    COleVariant* row = values_.data() + columns_ * r;
    for (std::size_t c : memo_columns_) {
      if (ValueBytes(row[c]) > kKeepBytes) row[c].Clear();
    }
  }
  rows_ = 0;
  bytes_ = 0;
}

}  // namespace tras_cli
