#include "host/dump/row_batch.h"

#include <algorithm>

#include "platform/afx/exception.h"

namespace tras_host {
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

// Packs a value at used bytes `at` of the block, which has room for
// kFixedBytes for it and for each of the `later` values after it, and
// returns where it ends. A text or binary value first makes room for its
// bytes too. The usual kinds of a field (text, double, date, logical, Null)
// are packed straight from the variant, the rest through FromVariant.
inline std::size_t RowBatch::PackValue(std::size_t at, std::size_t later, const COleVariant& value, bool digits) {
  using Kind = FieldValue::Kind;
  char* p = block_.get() + at;
  switch (value.vt) {
    case VT_BSTR: {
      const std::string_view text = value.TextView();
      if (digits && text.empty()) break;  // digits of no number are no value
      if (capacity_ - at < (later + 1) * kFixedBytes + text.size()) {
        Reserve(at, (later + 1) * kFixedBytes + text.size());
        p = block_.get() + at;
      }
      *p++ = static_cast<char>(digits ? Kind::kDigits : Kind::kText);
      p = Put(p, static_cast<std::uint32_t>(text.size()));
      if (!text.empty()) std::memcpy(p, text.data(), text.size());
      return at + 1 + sizeof(std::uint32_t) + text.size();
    }
    case VT_R8:
      *p++ = static_cast<char>(Kind::kNumber);
      Put(p, value.dblVal);
      return at + 1 + sizeof(double);
    case VT_DATE:
      *p++ = static_cast<char>(Kind::kDate);
      Put(p, value.date);
      return at + 1 + sizeof(double);
    case VT_BOOL:
      p[0] = static_cast<char>(Kind::kLogical);
      p[1] = static_cast<char>(value.boolVal != VARIANT_FALSE ? 1 : 0);
      return at + 2;
    case VT_NULL:
    case VT_EMPTY:
      *p = static_cast<char>(Kind::kNull);
      return at + 1;
    default: {
      const std::size_t end = PackOther(at, later, value, digits);
      if (end != 0) return end;
      break;
    }
  }
  // A value of a kind that no field delivers: its type, for the formatting
  // thread to report.
  *p++ = static_cast<char>(kUnexpected);
  Put(p, value.vt);
  return at + 1 + sizeof(VARTYPE);
}

// A value of a kind other than the usual, through FromVariant; returns
// where it ends, or 0 when no field delivers such a value.
std::size_t RowBatch::PackOther(std::size_t at, std::size_t later, const COleVariant& value, bool digits) {
  using Kind = FieldValue::Kind;
  FieldValue v;
  if (!FromVariant(value, digits, &v)) return 0;
  if (capacity_ - at < (later + 1) * kFixedBytes + v.bytes.size()) Reserve(at, (later + 1) * kFixedBytes + v.bytes.size());
  char* const start = block_.get() + at;
  char* p = start;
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
  return at + static_cast<std::size_t>(p - start);
}

void RowBatch::CommitRow() {
  const std::size_t count = row_.size();
  // Packed from used_ on, and counted only once whole: a row that cannot be
  // packed (no memory) leaves nothing of itself behind. The fixed part of
  // every value has room from here on; texts make room for their bytes.
  std::size_t at = used_;
  if (capacity_ - at < count * kFixedBytes) Reserve(at, count * kFixedBytes);
  for (std::size_t i = 0; i < count; ++i) at = PackValue(at, count - 1 - i, row_[i], digits_[i] != 0);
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

}  // namespace tras_host
