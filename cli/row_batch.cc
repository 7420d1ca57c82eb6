#include "cli/row_batch.h"

#include <algorithm>

#include "platform/afx/exception.h"

namespace tras_cli {
namespace {

std::size_t ValueBytes(const COleVariant& v) {
  if (v.vt == VT_BSTR) return v.TextView().size();
  if (v.vt == (VT_ARRAY | VT_UI1)) return v.BinaryView().size();
  return 0;
}

template <typename T>
char* Put(char* p, const T& value) {
  std::memcpy(p, &value, sizeof value);
  return p + sizeof value;
}

}  // namespace

RowBatch::RowBatch(std::vector<char> digits, std::vector<std::size_t> memo_columns, std::size_t max_rows,
                   std::size_t max_bytes)
    : digits_(std::move(digits)),
      memo_columns_(std::move(memo_columns)),
      max_rows_(std::max<std::size_t>(max_rows, 1)),
      max_bytes_(max_bytes),
      row_(digits_.size()) {}

void RowBatch::Reserve(std::size_t used, std::size_t more) {
  std::size_t capacity = std::max({used + more, 2 * capacity_, std::size_t{4096}});
  std::unique_ptr<char[]> grown(new (std::nothrow) char[capacity]);
  if (!grown) AfxThrowMemoryException();
  if (used > 0) std::memcpy(grown.get(), block_.get(), used);
  block_ = std::move(grown);
  capacity_ = capacity;
}

void RowBatch::CommitRow() {
  using Kind = FieldValue::Kind;
  const std::size_t count = row_.size();
  // Packed from used_ on, and counted only once whole: a row that cannot be
  // packed (no memory) leaves nothing of itself behind.
  std::size_t at = used_;
  FieldValue v;
  for (std::size_t i = 0; i < count; ++i) {
    const COleVariant& value = row_[i];
    if (!FromVariant(value, digits_[i] != 0, &v)) {
      if (capacity_ - at < kFixedBytes) Reserve(at, kFixedBytes);
      char* p = block_.get() + at;
      *p++ = static_cast<char>(kUnexpected);
      p = Put(p, value.vt);
      at = static_cast<std::size_t>(p - block_.get());
      continue;
    }
    const std::size_t bytes = v.bytes.size();
    if (capacity_ - at < kFixedBytes + bytes) Reserve(at, kFixedBytes + bytes);
    char* p = block_.get() + at;
    *p++ = static_cast<char>(v.kind);
    switch (v.kind) {
      case Kind::kNull: break;
      case Kind::kText:
      case Kind::kDigits:
      case Kind::kBinary:
        p = Put(p, static_cast<std::uint32_t>(bytes));
        if (bytes > 0) std::memcpy(p, v.bytes.data(), bytes);
        p += bytes;
        break;
      case Kind::kNumber:
      case Kind::kDate: p = Put(p, v.number); break;
      case Kind::kInteger:
      case Kind::kCurrency: p = Put(p, v.integer); break;
      case Kind::kLogical: *p++ = static_cast<char>(v.logical ? 1 : 0); break;
    }
    at = static_cast<std::size_t>(p - block_.get());
  }
  used_ = at;
  ++rows_;
  for (std::size_t c : memo_columns_) {
    if (ValueBytes(row_[c]) > kKeepBytes) row_[c].Clear();
  }
}

void RowBatch::Clear() {
  rows_ = 0;
  used_ = 0;
  if (capacity_ > 2 * max_bytes_) {
    block_.reset();
    capacity_ = 0;
  }
}

}  // namespace tras_cli
