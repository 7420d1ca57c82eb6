// FieldValue: one field of one row as the writers see it — its kind and its
// number, flag, date or a view of its bytes — taken from the variant the DAO
// layer delivers. The view points into the variant, which must stay
// unchanged while the value is used. N and F fields come as the digits they
// store (CDaoRecordset::GetFieldDigits, a text variant), so that a number
// reaches the output exactly and is not rounded through a double.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/afx/ole_variant.h"

namespace tras_host {

struct FieldValue {
  enum class Kind : std::uint8_t { kNull, kText, kNumber, kDigits, kInteger, kCurrency, kLogical, kDate, kBinary };

  Kind kind = Kind::kNull;
  bool logical = false;
  double number = 0;        // kNumber; kDate: the day serial
  std::int64_t integer = 0;  // kInteger; kCurrency: units of 1/10000
  std::string_view bytes;   // kText (UTF-8), kBinary; kDigits: a number in normal form ("-12.5")
};

// The value a variant holds, viewing its text or bytes; the text of a digits
// column (Column::digits()) is its number's digits. False for a variant of a
// kind that no field delivers (VT_ERROR, arrays of other elements, ...).
// Inline: a dump calls it once per value.
inline bool FromVariant(const COleVariant& v, bool digits, FieldValue* out) {
  using Kind = FieldValue::Kind;
  switch (v.vt) {
    case VT_NULL:
    case VT_EMPTY:
      out->kind = Kind::kNull;
      return true;
    case VT_BSTR:
      out->kind = digits ? Kind::kDigits : Kind::kText;
      out->bytes = v.TextView();
      return !digits || !out->bytes.empty();  // digits of no number are no value
    case VT_R8:
      out->kind = Kind::kNumber;
      out->number = v.dblVal;
      return true;
    case VT_R4:
      out->kind = Kind::kNumber;
      out->number = v.fltVal;
      return true;
    case VT_I2:
      out->kind = Kind::kInteger;
      out->integer = v.iVal;
      return true;
    case VT_I4:
      out->kind = Kind::kInteger;
      out->integer = v.lVal;
      return true;
    case VT_UI1:
      out->kind = Kind::kInteger;
      out->integer = v.bVal;
      return true;
    case VT_CY:
      out->kind = Kind::kCurrency;
      out->integer = v.cyVal.int64;
      return true;
    case VT_BOOL:
      out->kind = Kind::kLogical;
      out->logical = v.boolVal != VARIANT_FALSE;
      return true;
    case VT_DATE:
      out->kind = Kind::kDate;
      out->number = v.date;
      return true;
    default:
      if (v.vt == (VT_ARRAY | VT_UI1)) {
        out->kind = Kind::kBinary;
        out->bytes = v.BinaryView();
        return true;
      }
      return false;
  }
}

}  // namespace tras_host
