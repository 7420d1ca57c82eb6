// Value: one field of one record as the table reader decodes it. Text is
// UTF-8 (already translated from the table's code page); binary memos keep
// their bytes; dates are day serials from 30 December 1899.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

namespace xbase {

enum class ValueKind : std::uint8_t { kNull, kText, kNumber, kLogical, kDate, kBinary };

struct Value {
  ValueKind kind = ValueKind::kNull;
  bool logical = false;
  std::int32_t date = 0;  // day serial, kDate only
  double number = 0;      // kNumber only
  std::string bytes;      // kText (UTF-8) and kBinary

  static Value Null() { return Value(); }
  static Value Text(std::string text) {
    Value v;
    v.kind = ValueKind::kText;
    v.bytes = std::move(text);
    return v;
  }
  static Value Number(double n) {
    Value v;
    v.kind = ValueKind::kNumber;
    v.number = n;
    return v;
  }
  static Value Logical(bool b) {
    Value v;
    v.kind = ValueKind::kLogical;
    v.logical = b;
    return v;
  }
  static Value Date(std::int32_t serial) {
    Value v;
    v.kind = ValueKind::kDate;
    v.date = serial;
    return v;
  }
  static Value Binary(std::string data) {
    Value v;
    v.kind = ValueKind::kBinary;
    v.bytes = std::move(data);
    return v;
  }

  bool is_null() const { return kind == ValueKind::kNull; }
};

}  // namespace xbase
