/*
 * Sorts a variant into a FieldValue by its type tag, for callers that do not ask for digits: a
 * string is plain text here, whatever its column.
 */
#include "cli/field_value.h"

namespace tras_cli {

bool FromVariant(const COleVariant& v, FieldValue* out) {
  using Kind = FieldValue::Kind;
  switch (v.vt) {
    case VT_NULL:
    case VT_EMPTY:
      out->kind = Kind::kNull;
      return true;
    case VT_BSTR:
      out->kind = Kind::kText;
      // The view borrows the variant's own storage, so the variant must outlive its use.
      out->bytes = v.TextView();
      return true;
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
      // The scaled integer is kept to avoid rounding: 12.5 is 125000.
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
      // Nothing was written to out, so it still holds what it held before the call.
      return false;
  }
}

}  // namespace tras_cli
