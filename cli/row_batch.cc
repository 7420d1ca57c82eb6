#include "cli/row_batch.h"

#include <algorithm>
#include <cstring>

namespace tras_cli {
namespace {

template <typename T>
T ReadRaw(const char*& p) {
  T value;
  std::memcpy(&value, p, sizeof(T));
  p += sizeof(T);
  return value;
}

}  // namespace

void RowBatch::Grow(std::size_t n) {
  std::size_t capacity = std::max<std::size_t>({capacity_ * 2, used_ + n, 64 * 1024});
  std::unique_ptr<char[]> bytes(new char[capacity]);
  if (used_ > 0) std::memcpy(bytes.get(), bytes_.get(), used_);
  bytes_ = std::move(bytes);
  capacity_ = capacity;
}

int RowBatch::AppendRow(const COleVariant* values, std::size_t count) {
  using Kind = FieldValue::Kind;
  for (std::size_t i = 0; i < count; ++i) {
    const COleVariant& v = values[i];
    // The kinds every table delivers, without the detour through FieldValue.
    switch (v.vt) {
      case VT_BSTR:
        PutBytes(Kind::kText, v.TextView());
        continue;
      case VT_R8:
        Put(Kind::kNumber, &v.dblVal, sizeof(double));
        continue;
      case VT_NULL:
        Put(Kind::kNull, nullptr, 0);
        continue;
      default:
        break;
    }
    FieldValue f;
    if (!FromVariant(v, &f)) return static_cast<int>(i);
    switch (f.kind) {
      case Kind::kNull:
        Put(f.kind, nullptr, 0);
        break;
      case Kind::kNumber:
      case Kind::kDate:
        Put(f.kind, &f.number, sizeof(double));
        break;
      case Kind::kInteger:
      case Kind::kCurrency:
        Put(f.kind, &f.integer, sizeof(std::int64_t));
        break;
      case Kind::kLogical: {
        char b = f.logical ? 1 : 0;
        Put(f.kind, &b, 1);
        break;
      }
      case Kind::kText:
      case Kind::kBinary:
        PutBytes(f.kind, f.bytes);
        break;
    }
  }
  ++rows_;
  return -1;
}
bool RowBatch::Reader::Next(FieldValue* out, std::size_t count) {
  using Kind = FieldValue::Kind;
  if (rows_left_ == 0) return false;
  --rows_left_;
  for (std::size_t i = 0; i < count; ++i) {
    FieldValue& v = out[i];
    v.kind = static_cast<Kind>(*p_++);
    switch (v.kind) {
      case Kind::kNull:
        break;
      case Kind::kNumber:
      case Kind::kDate:
        v.number = ReadRaw<double>(p_);
        break;
      case Kind::kInteger:
      case Kind::kCurrency:
        v.integer = ReadRaw<std::int64_t>(p_);
        break;
      case Kind::kLogical:
        v.logical = *p_++ != 0;
        break;
      case Kind::kText:
      case Kind::kBinary: {
        auto n = ReadRaw<std::uint32_t>(p_);
        v.bytes = std::string_view(p_, n);
        p_ += n;
        break;
      }
    }
  }
  return true;
}

}  // namespace tras_cli
