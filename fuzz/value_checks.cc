/*
 * Checks decoded values and reader errors against what was stored, and words each mismatch for a
 * person to read. A value is first tested for well-formed text, then against the rules of its
 * field type, where numbers and dates are worked out a second way and compared with the raw bytes.
 * The comparisons of value with value and of value with variant settle the kind first and then
 * look only at the member that this kind uses. The functions share no state and can be called in
 * any order.
 */
#include "fuzz/value_checks.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/afx/calendar.h"

namespace fuzzing {

namespace {

// Writes at most max bytes, two digits each, then "..." when some were left out: 65 bytes give 128
// digits and the dots.
std::string Hex(std::string_view bytes, std::size_t max = 64) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string out;
  for (std::size_t i = 0; i < bytes.size() && i < max; ++i) {
    // Unsigned keeps b >> 4 within 0 to 15; where char is signed, a byte such as 0xE9 would index
    // before the table.
    unsigned char b = static_cast<unsigned char>(bytes[i]);
    out += kDigits[b >> 4];
    out += kDigits[b & 15];
  }
  if (bytes.size() > max) out += "...";
  return out;
}

// Takes off spaces only, so a NUL or a tab stays. The result points into the caller's bytes.
std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

// Takes one code point at a time. The lead byte gives n, the number of continuation bytes, and
// min, the smallest code point that needs this length. C5 82 gives 5, then 5 << 6 | 2 = 0x142,
// which is not below 0x80 and passes. Empty text is valid.
bool IsValidUtf8(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    unsigned char b = static_cast<unsigned char>(text[i]);
    std::size_t n = 0;
    std::uint32_t cp = 0, min = 0;
    if (b < 0x80) {
      ++i;
      continue;
    } else if ((b & 0xE0) == 0xC0) {
      n = 1, cp = b & 0x1F, min = 0x80;
    } else if ((b & 0xF0) == 0xE0) {
      n = 2, cp = b & 0x0F, min = 0x800;
    } else if ((b & 0xF8) == 0xF0) {
      n = 3, cp = b & 0x07, min = 0x10000;
    } else {
      // Bytes 0x80 to 0xBF can only continue a sequence, and 0xF8 and above start none.
      return false;
    }
    // The lead byte and n more must be there, so that text[i + k] stays in range below; 2 bytes
    // left with n = 2 is a sequence cut short.
    if (text.size() - i <= n) return false;
    for (std::size_t k = 1; k <= n; ++k) {
      unsigned char c = static_cast<unsigned char>(text[i + k]);
      if ((c & 0xC0) != 0x80) return false;
      cp = cp << 6 | (c & 0x3F);
    }
    // Refuses overlong forms (C0 AF gives 0x2F, under 0x80), surrogates (ED A0 80 gives 0xD800)
    // and code points past the end of Unicode (F4 90 80 80 gives 0x110000).
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += n + 1;
  }
  return true;
}

std::string Describe(const xbase::Value& v) {
  char buf[64];
  switch (v.kind) {
    case xbase::ValueKind::kNull: return "Null";
    case xbase::ValueKind::kText: return "text \"" + v.bytes + "\"";
    case xbase::ValueKind::kNumber:
      // Seventeen significant digits tell any two different finite doubles apart.
      std::snprintf(buf, sizeof buf, "number %.17g", v.number);
      return buf;
    case xbase::ValueKind::kLogical: return v.logical ? "True" : "False";
    case xbase::ValueKind::kDate: return "date serial " + std::to_string(v.date);
    case xbase::ValueKind::kBinary: return "binary " + Hex(v.bytes);
  }
  return "?";
}

bool SameValue(const xbase::Value& a, const xbase::Value& b) {
  if (a.kind != b.kind) return false;
  switch (a.kind) {
    case xbase::ValueKind::kNull: return true;
    case xbase::ValueKind::kText:
    case xbase::ValueKind::kBinary: return a.bytes == b.bytes;
    // Compares bits, so 0.0 and -0.0 differ, and a NaN equals another with the same bits.
    case xbase::ValueKind::kNumber: return std::memcmp(&a.number, &b.number, sizeof a.number) == 0;
    case xbase::ValueKind::kLogical: return a.logical == b.logical;
    case xbase::ValueKind::kDate: return a.date == b.date;
  }
  return false;
}

std::string CheckDecoded(const xbase::FieldDescriptor& field, std::string_view raw,
                         const xbase::Value& v) {
  using xbase::FieldType;
  using xbase::ValueKind;
  // The message is built only for a value that fails.
  auto bad = [&](const char* why, const std::string& more = {}) {
    return "field " + field.name + " (" + static_cast<char>(field.type) + ") stored as " + Hex(raw) +
           " gave " + Describe(v) + ": " + why + more;
  };
  // Tested ahead of the field type, since the memo case below accepts text by its kind alone.
  if (v.kind == ValueKind::kText && !IsValidUtf8(v.bytes)) return bad("text not in UTF-8");
  switch (field.type) {
    case FieldType::kCharacter: {
      // FoxPro 2.6 has no Null: a blank text field is the empty text.
      if (v.kind != ValueKind::kText) return bad("not text");
      // The length 2 keeps the NUL in the set; a plain literal would end at it and leave only the
      // space.
      bool blank = raw.find_first_not_of(std::string_view(" \0", 2)) == std::string_view::npos;
      if (v.bytes.empty() != blank) return bad(blank ? "blank but not empty" : "empty but not blank");
      // The check above has shown that bytes is not empty here, which back() needs.
      if (!blank && (v.bytes.back() == ' ' || v.bytes.back() == '\0')) return bad("trailing blank kept");
      return {};
    }
    case FieldType::kNumeric:
    case FieldType::kFloat: {
      if (v.kind == ValueKind::kNull) {
        return TrimBlanks(raw).empty() ? std::string() : bad("Null for a stored number");
      }
      if (v.kind != ValueKind::kNumber || !std::isfinite(v.number)) return bad("not a finite number");
      // The nearest double, as the C library's correctly rounded conversion reads it.
      char text[300];
      std::string_view trimmed = TrimBlanks(raw);
      // Leaves room for the closing NUL: 299 bytes is the longest text that fits.
      if (trimmed.size() >= sizeof text) return bad("a number from over 300 bytes");
      for (std::size_t i = 0; i < trimmed.size(); ++i) text[i] = trimmed[i] == ',' ? '.' : trimmed[i];
      text[trimmed.size()] = '\0';
      char* end = nullptr;
      double expected = std::strtod(text, &end);
      // strtod stops at the first character it cannot use, so "12A" ends after two characters and
      // fails.
      if (end != text + trimmed.size()) return bad("not a number the C library reads");
      // Negated equality, so that a NaN from strtod fails as well.
      if (!(expected == v.number)) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.17g", expected);
        return bad("the nearest double is ", buf);
      }
      return {};
    }
    case FieldType::kLogical:
      if (v.kind == ValueKind::kNull || v.kind == ValueKind::kLogical) return {};
      return bad("not a logical");
    case FieldType::kDate: {
      if (v.kind == ValueKind::kNull) return {};
      if (v.kind != ValueKind::kDate) return bad("not a date");
      if (raw.size() != 8) return bad("a date from other than 8 bytes");
      for (char c : raw) {
        if (!IsDigit(c)) return bad("a date from other than digits");
      }
      // Turns the serial back into digits: a stored 20230230 decoded as 2 March comes back as
      // 20230302 and is caught.
      int y = 0, m = 0, d = 0;
      afx::calendar::DateFromSerial(v.date, &y, &m, &d);
      char stored[32];
      std::snprintf(stored, sizeof stored, "%04d%02d%02d", y, m, d);
      if (raw != std::string_view(stored)) return bad("the serial is the date ", stored);
      return {};
    }
    case FieldType::kMemo:
      if (v.kind == ValueKind::kNull || v.kind == ValueKind::kText || v.kind == ValueKind::kBinary) {
        return {};
      }
      return bad("not text or binary");
    case FieldType::kGeneral:
    case FieldType::kPicture:
      if (v.kind == ValueKind::kNull || v.kind == ValueKind::kBinary) return {};
      return bad("not binary");
  }
  return bad("a field type outside the enumeration");
}

std::string CheckFieldError(const xbase::Error& e, const std::string& table_path,
                            const xbase::FieldDescriptor& field, std::uint32_t recno) {
  // Widened before the addition, so recno 4294967295 gives record 4294967296 and not 0.
  const std::string record = "record " + std::to_string(std::uint64_t{recno} + 1);
  const std::string what = "error \"" + std::string(e.what()) + "\" about field " + field.name +
                           " of " + record + " of " + table_path;
  if (e.kind() != xbase::ErrorKind::kBadFieldValue && e.kind() != xbase::ErrorKind::kBadMemoPointer &&
      e.kind() != xbase::ErrorKind::kMemoTooLarge) {
    return what + ": of kind " + std::to_string(static_cast<int>(e.kind()));
  }
  if (e.file() != table_path) return what + ": names file " + e.file();
  if (e.field() != field.name) return what + ": names field " + e.field();
  if (e.record() != static_cast<std::int64_t>(recno) + 1) {
    return what + ": names record " + std::to_string(e.record());
  }
  std::string_view text = e.what();
  // The space after the number keeps "record 1" from being found in "record 12".
  if (text.find(table_path) == std::string_view::npos || text.find(field.name) == std::string_view::npos ||
      text.find(record + " ") == std::string_view::npos) {
    return what + ": the text does not name file, field and record";
  }
  return {};
}

bool VariantHolds(const COleVariant& var, const xbase::Value& v) {
  switch (v.kind) {
    case xbase::ValueKind::kNull: return var.vt == VT_NULL;
    case xbase::ValueKind::kText: return var.vt == VT_BSTR && var.TextView() == v.bytes;
    case xbase::ValueKind::kNumber:
      return var.vt == VT_R8 && std::memcmp(&var.dblVal, &v.number, sizeof v.number) == 0;
    case xbase::ValueKind::kLogical:
      // VARIANT_TRUE is -1, so a boolVal of 1 does not pass.
      return var.vt == VT_BOOL && var.boolVal == (v.logical ? VARIANT_TRUE : VARIANT_FALSE);
    // DATE is a double and holds each 32-bit serial exactly; a variant with a time of day fails.
    case xbase::ValueKind::kDate: return var.vt == VT_DATE && var.date == static_cast<DATE>(v.date);
    case xbase::ValueKind::kBinary:
      return var.vt == (VT_ARRAY | VT_UI1) && var.BinaryView() == v.bytes;
  }
  return false;
}

xbase::Value ValueOf(const COleVariant& var) {
  switch (var.vt) {
    case VT_BSTR: return xbase::Value::Text(std::string(var.TextView()));
    case VT_R8: return xbase::Value::Number(var.dblVal);
    case VT_BOOL: return xbase::Value::Logical(var.boolVal != VARIANT_FALSE);
    // The cast drops a fraction of a day.
    case VT_DATE: return xbase::Value::Date(static_cast<std::int32_t>(var.date));
    case VT_ARRAY | VT_UI1: return xbase::Value::Binary(std::string(var.BinaryView()));
    default: return xbase::Value::Null();
  }
}

}  // namespace fuzzing
