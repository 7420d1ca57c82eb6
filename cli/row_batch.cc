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

// The packed form of a value, written at p, which has room for kFixedBytes
// plus the bytes of its text or binary value; returns the end. The usual
// kinds of a field (text, double, date, logical, Null) are packed straight
// from the variant, the rest through FromVariant.
inline char* RowBatch::PackValue(char* p, const COleVariant& value, bool digits) {
  using Kind = FieldValue::Kind;
  switch (value.vt) {
    case VT_BSTR: {
      const std::string_view text = value.TextView();
      if (digits && text.empty()) break;  // digits of no number are no value
      *p++ = static_cast<char>(digits ? Kind::kDigits : Kind::kText);
      p = Put(p, static_cast<std::uint32_t>(text.size()));
      if (!text.empty()) std::memcpy(p, text.data(), text.size());
      return p + text.size();
    }
    case VT_R8:
      *p++ = static_cast<char>(Kind::kNumber);
      return Put(p, value.dblVal);
    case VT_DATE:
      *p++ = static_cast<char>(Kind::kDate);
      return Put(p, value.date);
    case VT_BOOL:
      *p++ = static_cast<char>(Kind::kLogical);
      *p++ = static_cast<char>(value.boolVal != VARIANT_FALSE ? 1 : 0);
      return p;
    case VT_NULL:
    case VT_EMPTY:
      *p++ = static_cast<char>(Kind::kNull);
      return p;
    default: {
      FieldValue v;
      if (!FromVariant(value, digits, &v)) break;
      *p++ = static_cast<char>(v.kind);
      switch (v.kind) {
        case Kind::kNull: break;
        case Kind::kText:
        case Kind::kDigits:
        case Kind::kBinary:
          p = Put(p, static_cast<std::uint32_t>(v.bytes.size()));
          if (!v.bytes.empty()) std::memcpy(p, v.bytes.data(), v.bytes.size());
          p += v.bytes.size();
          break;
        case Kind::kNumber:
        case Kind::kDate: p = Put(p, v.number); break;
        case Kind::kInteger:
        case Kind::kCurrency: p = Put(p, v.integer); break;
        case Kind::kLogical: *p++ = static_cast<char>(v.logical ? 1 : 0); break;
      }
      return p;
    }
  }
  // A value of a kind that no field delivers: its type, for the formatting
  // thread to report.
  *p++ = static_cast<char>(kUnexpected);
  return Put(p, value.vt);
}

void RowBatch::CommitRow() {
  const std::size_t count = row_.size();
  // The room of the whole row, checked once: the most each value takes.
  std::size_t need = count * kFixedBytes;
  for (std::size_t i = 0; i < count; ++i) need += ValueBytes(row_[i]);
  // Packed from used_ on, and counted only once whole: a row that cannot be
  // packed (no memory) leaves nothing of itself behind.
  if (capacity_ - used_ < need) Reserve(used_, need);
  char* const start = block_.get();
  char* p = start + used_;
  for (std::size_t i = 0; i < count; ++i) p = PackValue(p, row_[i], digits_[i] != 0);
  used_ = static_cast<std::size_t>(p - start);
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
