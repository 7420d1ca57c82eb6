// The values of two sides of a diff compared as what they mean, whichever
// side gave them: an installation gives a date as its day and a logical as
// a flag, a SQLite export the same as "YYYY-MM-DD" and 0/1, PostgreSQL a
// numeric as "4520.50". Each column has a type (the source field's letter
// where a side knows it); a value is compared, hashed and shown in the
// canonical form of that type, so that the same value reads the same from
// every side and is written as the dumps write it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "host/export/export_reader.h"
#include "host/format/field_value.h"

namespace tras_host {

// A column compared by a diff.
struct DiffColumn {
  std::string name;  // the export's name: lower case, "_recno"
  // The source field's letter (C, N, F, D, L, M, G, P; 'I' for _recno), or 0
  // when neither side knows it (two exports): the values' own kinds decide.
  char type = 0;
  OrderAs order = OrderAs::kNative;  // how it orders when it is a key
};

// The number a value holds in normal form ("-12.5"), whatever its kind (a
// double, an integer, digits, a number's text); empty when it holds none.
std::string NumberText(const FieldValue& v);

// Whether two values are the same value of the column.
bool SameValue(const FieldValue& a, const FieldValue& b, const DiffColumn& column);

// ORDER BY comparison of two key values of the column (<0, 0, >0): nulls
// first, texts by the engine's collation, numbers by value, dates by day,
// false before true; the order in which both sides deliver their rows.
int CompareKeyValue(const FieldValue& a, const FieldValue& b, const DiffColumn& column);

// The canonical text of a value for hashing: equal for equal values.
void AppendCanonical(const FieldValue& v, const DiffColumn& column, std::string* out);

// A hash of the canonical form of values[0 .. n) of columns.
std::uint64_t RowHash(const FieldValue* values, const DiffColumn* columns, std::size_t n);

// The value as the dumps type it: a flag of an L column stored as 0/1 is a
// logical, a number of an N or F column stored as text its digits. own
// holds any bytes the result views.
FieldValue Presented(const FieldValue& v, const DiffColumn& column, std::string* own);

}  // namespace tras_host
