// The text of the values that every output format writes alike: numbers of
// each kind (the engine's doubles, integers, currency), dates and logicals.
// The writers differ only in how they write text, Null, and the quotes
// around a date or a binary memo; the digits and the day come from here.
// Inline: a dump calls them once per value.
#pragma once

#include <stdexcept>

#include "host/base/date_format.h"
#include "host/base/number_format.h"
#include "host/base/output_stream.h"
#include "host/format/field_value.h"

namespace tras_host {

// Appends the number v holds (kNumber, kDigits, kInteger or kCurrency) to
// out. Returns false, with nothing written, for a number that no text format
// holds (not finite): the writer writes its Null there.
inline bool WriteNumber(const FieldValue& v, OutputStream& out) {
  if (v.kind == FieldValue::Kind::kDigits) {
    out.Write(v.bytes);  // digits of any length, already in normal form
    return true;
  }
  char* p = out.Reserve(kMaxNumberChars);
  std::size_t n = 0;
  switch (v.kind) {
    case FieldValue::Kind::kNumber: n = FormatNumber(v.number, p); break;
    case FieldValue::Kind::kInteger: n = FormatInteger(v.integer, p); break;
    case FieldValue::Kind::kCurrency: n = FormatCurrency(v.integer, p); break;
    default: break;
  }
  out.Commit(n);
  return n > 0;
}

// Appends the date v holds (kDate) as YYYY-MM-DD, or with its time of day
// when it has one, between double quotes when quoted. The date must be
// writable (IsWritableDate), as RowPipeline checks before the row is
// written; anything else is a fault of the program.
inline void WriteDate(const FieldValue& v, bool quoted, OutputStream& out) {
  char* p = out.Reserve(kMaxDateChars + 2);
  std::size_t at = quoted ? 1 : 0;
  std::size_t n = FormatDate(v.number, p + at);
  if (n == 0) throw std::logic_error("a date outside the range of dates reached the writer");
  if (quoted) {
    p[0] = '"';
    p[n + 1] = '"';
  }
  out.Commit(n + 2 * at);
}

inline void WriteLogical(const FieldValue& v, OutputStream& out) { out.Write(v.logical ? "true" : "false"); }

}  // namespace tras_host
