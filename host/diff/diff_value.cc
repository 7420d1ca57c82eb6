/*
 * Compares, orders, hashes and presents field values that two sides may hold in different kinds.
 * ClassOf first settles what a value means, from the column's type or, without one, from the
 * value's own kind; NumberText, DateText and FlagOf then bring it to a common form. SameValue,
 * CompareKeyValue and AppendCanonical all rest on these helpers, so a change to one of them shifts
 * equality, key order and hashes together.
 */
#include "host/diff/diff_value.h"

#include "host/base/date_format.h"
#include "host/base/decimal_text.h"
#include "host/base/number_format.h"
#include "platform/dao/sql_collation.h"

namespace tras_host {
namespace {

using Kind = FieldValue::Kind;

// What a value is, whatever form a side gave it in.
enum class Class : char { kNull, kText, kNumber, kDate, kLogical, kBinary };

Class ClassOfKind(Kind kind) {
  switch (kind) {
    case Kind::kNull: return Class::kNull;
    case Kind::kText: return Class::kText;
    case Kind::kNumber:
    case Kind::kDigits:
    case Kind::kInteger:
    case Kind::kCurrency: return Class::kNumber;
    case Kind::kLogical: return Class::kLogical;
    case Kind::kDate: return Class::kDate;
    case Kind::kBinary: return Class::kBinary;
  }
  return Class::kText;
}

// The column's type outweighs the value's kind: the text "2024-03-04" in a D column is a date, and
// 0 or 1 in an L column a flag. Null is settled before the type is looked at.
Class ClassOf(const FieldValue& v, const DiffColumn& column) {
  if (v.kind == Kind::kNull) return Class::kNull;
  switch (column.type) {
    case 'C':
    case 'M': return v.kind == Kind::kBinary ? Class::kBinary : Class::kText;
    case 'N':
    case 'F':
    case 'I': return Class::kNumber;
    case 'D': return Class::kDate;
    case 'L': return Class::kLogical;
    case 'G':
    case 'P': return Class::kBinary;
    default: return ClassOfKind(v.kind);
  }
}

bool IsNumberKind(Kind k) {
  return k == Kind::kNumber || k == Kind::kDigits || k == Kind::kInteger || k == Kind::kCurrency;
}

std::string DateText(const FieldValue& v) {
  if (v.kind == Kind::kDate) {
    char buf[kMaxDateChars];
    return std::string(buf, FormatDate(v.number, buf));
  }
  // Bytes are taken as they stand, so a date held as text equals a day only if it is spelled as
  // FormatDate writes it.
  return std::string(v.bytes);
}

// A flag as 0 or 1; -1 for a value that holds none.
int FlagOf(const FieldValue& v) {
  if (v.kind == Kind::kLogical) return v.logical ? 1 : 0;
  // Only 0 and 1 pass as flags; a stored 2 falls through to -1.
  if (v.kind == Kind::kInteger && (v.integer == 0 || v.integer == 1)) return static_cast<int>(v.integer);
  if (v.kind == Kind::kNumber && (v.number == 0 || v.number == 1)) return static_cast<int>(v.number);
  return -1;
}

template <typename T>
int Order(T a, T b) {
  // Gives -1, 0 or 1 without a subtraction of the values, which could overflow for large integers.
  return (a > b) - (a < b);
}

int CompareBytes(std::string_view a, std::string_view b) {
  int c = a.compare(b);
  return (c > 0) - (c < 0);
}

int CompareNumbers(const FieldValue& a, const FieldValue& b) {
  // Equal kinds are compared directly. Mixed kinds meet as decimal text, which spares a large
  // integer the rounding of a conversion to double.
  if (a.kind == Kind::kNumber && b.kind == Kind::kNumber) return Order(a.number, b.number);
  if (a.kind == Kind::kInteger && b.kind == Kind::kInteger) return Order(a.integer, b.integer);
  std::string ta = NumberText(a), tb = NumberText(b);
  if (!ta.empty() && !tb.empty()) return CompareNormalDecimals(ta, tb);
  // A text that is no number orders after every number, by its bytes.
  if (ta.empty() != tb.empty()) return ta.empty() ? 1 : -1;
  return CompareBytes(a.bytes, b.bytes);
}

}  // namespace

// Digits are returned as they stand and so must already be in normal form; only text goes through
// NormalDecimal, which the callers count on to give an empty string for text that is no number.
std::string NumberText(const FieldValue& v) {
  char buf[kMaxNumberChars];
  switch (v.kind) {
    case Kind::kNumber: return std::string(buf, FormatNumber(v.number, buf));
    case Kind::kInteger: return std::string(buf, FormatInteger(v.integer, buf));
    case Kind::kCurrency: return std::string(buf, FormatCurrency(v.integer, buf));
    case Kind::kDigits: return std::string(v.bytes);
    case Kind::kText: return NormalDecimal(v.bytes);
    case Kind::kLogical: return v.logical ? "1" : "0";
    default: return std::string();
  }
}

bool SameValue(const FieldValue& a, const FieldValue& b, const DiffColumn& column) {
  // Two values of one kind are compared in that kind's own form, without a look at the column; the
  // steps below serve mixed kinds.
  if (a.kind == b.kind) {
    switch (a.kind) {
      case Kind::kNull: return true;
      case Kind::kText:
      case Kind::kDigits:
      case Kind::kBinary: return a.bytes == b.bytes;
      case Kind::kNumber:
      case Kind::kDate: return a.number == b.number;
      case Kind::kInteger:
      case Kind::kCurrency: return a.integer == b.integer;
      case Kind::kLogical: return a.logical == b.logical;
    }
  }
  if (a.kind == Kind::kNull || b.kind == Kind::kNull) return false;
  Class ca = ClassOf(a, column), cb = ClassOf(b, column);
  if (ca != cb) return false;
  switch (ca) {
    case Class::kNumber: {
      std::string ta = NumberText(a);
      // Two values that hold no number both give empty text, which must not count as a match.
      return !ta.empty() && ta == NumberText(b);
    }
    case Class::kDate: return DateText(a) == DateText(b);
    // Without the first test two values that are no flags would match as -1 and -1.
    case Class::kLogical: return FlagOf(a) >= 0 && FlagOf(a) == FlagOf(b);
    default: return a.kind == b.kind && a.bytes == b.bytes;
  }
}

int CompareKeyValue(const FieldValue& a, const FieldValue& b, const DiffColumn& column) {
  // The comparison with kNull yields 0 for a null and 1 for a value, so a null comes first and two
  // nulls are equal.
  if (a.kind == Kind::kNull || b.kind == Kind::kNull) return Order(a.kind != Kind::kNull, b.kind != Kind::kNull);
  Class ca = ClassOf(a, column), cb = ClassOf(b, column);
  // Two exports that keep a column in different types: a date as text on
  // one side is still a date.
  if (ca != cb && (ca == Class::kDate || cb == Class::kDate) && (ca == Class::kText || cb == Class::kText)) {
    ca = cb = Class::kDate;
  }
  if (ca != cb) {
    if (IsNumberKind(a.kind) && IsNumberKind(b.kind)) return CompareNumbers(a, b);
    // Classes without a common form follow their order in Class, so moving an enumerator changes
    // this order and the digit that AppendCanonical writes.
    return Order(static_cast<int>(ca), static_cast<int>(cb));
  }
  switch (ca) {
    case Class::kText:
      if (a.kind == Kind::kText && b.kind == Kind::kText) return dao::sql::CompareText(a.bytes, b.bytes);
      return CompareBytes(a.bytes, b.bytes);
    case Class::kNumber: return CompareNumbers(a, b);
    case Class::kDate:
      if (a.kind == Kind::kDate && b.kind == Kind::kDate) return Order(a.number, b.number);
      // With year, month and day at fixed widths, the order of the bytes is the order of the days.
      return CompareBytes(DateText(a), DateText(b));
    case Class::kLogical: return Order(FlagOf(a), FlagOf(b));
    default: return CompareBytes(a.bytes, b.bytes);
  }
}

// Writes the class as a digit, then the text, then a separator: the integer 5 in an N column gives
// "25" and 0x1F. The separator keeps the neighbours "ab", "c" apart from "a", "bc".
void AppendCanonical(const FieldValue& v, const DiffColumn& column, std::string* out) {
  Class c = ClassOf(v, column);
  *out += static_cast<char>('0' + static_cast<int>(c));
  switch (c) {
    case Class::kNull: break;
    case Class::kNumber: {
      // Text that is no number falls back to its raw bytes, so that two such texts still differ.
      std::string text = NumberText(v);
      *out += text.empty() ? std::string(v.bytes) : text;
      break;
    }
    case Class::kDate: *out += DateText(v); break;
    // Shifted by one to stay a digit: no flag gives '0', false '1', true '2'.
    case Class::kLogical: *out += static_cast<char>('0' + FlagOf(v) + 1); break;
    default: out->append(v.bytes); break;
  }
  *out += '\x1f';
}

// values and columns run in parallel, one column to each value. With n at 0 every row gets the
// same hash.
std::uint64_t RowHash(const FieldValue* values, const DiffColumn* columns, std::size_t n) {
  std::string text;
  for (std::size_t i = 0; i < n; ++i) AppendCanonical(values[i], columns[i], &text);
  // FNV-1a over the canonical text, then mixed: collisions only make the
  // check of renumbered records see a few more moved ones.
  std::uint64_t h = 1469598103934665603ULL;
  // Relies on unsigned arithmetic wrapping at 64 bits, and on unsigned char so that bytes of 0x80
  // and above hash alike on every platform.
  for (unsigned char ch : text) h = (h ^ ch) * 1099511628211ULL;
  h ^= h >> 33;
  h *= 0xff51afd7ed558ccdULL;
  h ^= h >> 33;
  return h;
}

FieldValue Presented(const FieldValue& v, const DiffColumn& column, std::string* own) {
  if (v.kind == Kind::kNull) return v;
  FieldValue p = v;
  switch (column.type) {
    case 'L':
      if (int flag = FlagOf(v); flag >= 0) {
        p.kind = Kind::kLogical;
        p.logical = flag == 1;
      }
      return p;
    case 'N':
    case 'F':
      if (v.kind == Kind::kText) {
        *own = NormalDecimal(v.bytes);
        // Text that is no number keeps its kind and its bytes.
        if (!own->empty()) {
          p.kind = Kind::kDigits;
          // The result now views *own, so own must stay alive and unchanged for as long as the
          // result is used.
          p.bytes = *own;
        }
      }
      return p;
    default: return p;
  }
}

}  // namespace tras_host
