// FieldValue: one field of one row as the writers see it — its kind and its
// number, flag, date or a view of its bytes — taken from the variant the DAO
// layer delivers. The view points into the variant, which must stay
// unchanged while the value is used.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/afx/ole_variant.h"

namespace tras_cli {

struct FieldValue {
  enum class Kind : std::uint8_t { kNull, kText, kNumber, kInteger, kCurrency, kLogical, kDate, kBinary };

  Kind kind = Kind::kNull;
  bool logical = false;
  double number = 0;        // kNumber; kDate: the day serial
  std::int64_t integer = 0;  // kInteger; kCurrency: units of 1/10000
  std::string_view bytes;   // kText (UTF-8), kBinary
};

// The value a variant holds, viewing its text or bytes. False for a variant
// of a kind that no field delivers (VT_ERROR, arrays of other elements, ...).
bool FromVariant(const COleVariant& v, FieldValue* out);

}  // namespace tras_cli
