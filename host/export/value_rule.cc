/*
 * Checks a field's value against its export column and produces the one form the export uses for
 * it. CanonicalValue is the entry: it settles blanks, then picks a check by the column's kind, not
 * by the value's. Numbers are first turned into decimal text, so that NumberValue judges them all
 * by the same tests. Number and date results lie in the caller's buf, while text and binary
 * results are views of the value itself, so both must outlive the use of *bytes.
 */
#include "host/export/value_rule.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "host/base/date_format.h"
#include "host/base/number_format.h"
#include "host/export/decimal_text.h"
#include "host/export/pg_binary_copy.h"
#include "platform/afx/ascii.h"

namespace tras_host {
namespace {

using Kind = FieldValue::Kind;

std::string Shown(std::string_view text) {
  return text.size() > 40 ? std::string(text.substr(0, 40)) + "..." : std::string(text);
}

// A number's text, checked for its column and made canonical.
bool NumberValue(const ExportColumn& c, std::string_view text, char* buf, std::string_view* bytes, std::string* why) {
  // from_chars stops at the first character that is no part of the number: 1.5 gives 1 with r.ptr
  // at the point, so the test for the end of the text refuses it. A value past 64 bits comes back
  // as an error in r.ec.
  if (c.kind == ColumnKind::kInteger) {
    std::int64_t n = 0;
    auto r = std::from_chars(text.data(), text.data() + text.size(), n);
    if (r.ec != std::errc() || r.ptr != text.data() + text.size()) {
      *why = "stores " + Shown(text) + ", which is no whole number of up to 18 digits for its integer column";
      return false;
    }
    // Writing n again, instead of copying the text, drops leading zeros: 007 becomes 7.
    auto w = std::to_chars(buf, buf + kCanonicalChars, n);
    *bytes = std::string_view(buf, static_cast<std::size_t>(w.ptr - buf));
    return true;
  }
  int integer = 0, fraction = 0;
  if (text.size() + 2 > kCanonicalChars || !CanonicalDecimal(text, buf, bytes, &integer, &fraction)) {
    *why = "stores " + Shown(text) + ", which is no decimal number";
    return false;
  }
  // Both counts come from the canonical text, so trailing zeros do not count. In numeric(5, 2),
  // 1.500 passes with one decimal, 1.234 fails here, and 1234.5 fails below with four digits
  // before the point where 5 - 2 = 3 fit.
  if (fraction > c.decimals) {
    *why = "stores " + Shown(text) + ", more decimals than its " + std::to_string(c.decimals) + " declared; numeric(" +
           std::to_string(c.length) + ", " + std::to_string(c.decimals) + ") would round it";
    return false;
  }
  if (integer > c.length - c.decimals) {
    *why = "stores " + Shown(text) + ", more digits before the point than numeric(" + std::to_string(c.length) + ", " +
           std::to_string(c.decimals) + ") holds";
    return false;
  }
  return true;
}

bool Number(const ExportColumn& c, const FieldValue& v, char* buf, std::string_view* bytes, std::string* why) {
  // A buffer apart from buf, since NumberValue reads this text while it writes buf.
  char text[kCanonicalChars];
  switch (v.kind) {
    case Kind::kText:
    case Kind::kDigits: return NumberValue(c, v.bytes, buf, bytes, why);
    case Kind::kInteger: return NumberValue(c, std::string_view(text, FormatInteger(v.integer, text)), buf, bytes, why);
    case Kind::kCurrency: return NumberValue(c, std::string_view(text, FormatCurrency(v.integer, text)), buf, bytes, why);
    case Kind::kNumber: {
      if (!std::isfinite(v.number)) {
        *why = "holds a number that is not finite";
        return false;
      }
      // Plain digits, however large or small: the shortest text that reads
      // back as the same double.
      auto r = std::to_chars(text, text + sizeof text, v.number, std::chars_format::fixed);
      if (r.ec != std::errc()) {
        *why = "holds a number too long to write";
        return false;
      }
      // Fixed notation matters to integer columns too: 1000.0 arrives as 1000, which from_chars
      // reads to its end, while in 1e+03 it would stop at the e.
      return NumberValue(c, std::string_view(text, static_cast<std::size_t>(r.ptr - text)), buf, bytes, why);
    }
    default: *why = "holds a value that is no number in its number column"; return false;
  }
}

bool Date(const FieldValue& v, char* buf, std::string_view* bytes, std::string* why) {
  std::int32_t days = 0;
  if (v.kind != Kind::kDate) {
    *why = "holds a value that is no date in its date column";
    return false;
  }
  // The day count is not used here: the call serves as the check, and the date text is made from
  // the same serial.
  if (!PgDaysOfSerial(v.number, &days)) {
    *why = "holds a date with a time of day, or outside the years 100 to 9999, which a date column cannot keep";
    return false;
  }
  *bytes = std::string_view(buf, FormatDate(v.number, buf));
  return true;
}

bool Text(const FieldValue& v, std::string_view* bytes, std::string* why) {
  if (v.kind == Kind::kBinary) {
    *why = "holds a binary memo block, which a text column cannot hold (only the binary fields G and P hold bytes)";
    return false;
  }
  if (v.kind != Kind::kText) {
    *why = "holds a value that is no text in its text column";
    return false;
  }
  if (!IsCleanUtf8(v.bytes)) {
    *why = std::memchr(v.bytes.data(), 0, v.bytes.size()) != nullptr
               ? "holds text with a NUL byte, which a text column of PostgreSQL cannot hold"
               : "holds text that is not valid UTF-8";
    return false;
  }
  *bytes = v.bytes;
  return true;
}

}  // namespace

bool CanonicalDecimal(std::string_view text, char* buf, std::string_view* out, int* integer, int* fraction) {
  DecimalParts parts;
  if (!SplitDecimal(text, &parts)) return false;
  const bool negative = parts.negative;
  const std::string_view int_part = parts.integer;
  std::string_view frac_part = parts.fraction;
  while (!frac_part.empty() && frac_part.back() == '0') frac_part.remove_suffix(1);
  char* at = buf;
  // A zero loses its sign: when no digit is left on either side, the result is 0 and not -0. The 0
  // put before a bare fraction is not counted in *integer, so 0.5 made from the fraction 5 alone
  // has the counts 0 and 1 and fits numeric(2, 2).
  if (negative && !(int_part.empty() && frac_part.empty())) *at++ = '-';
  if (int_part.empty()) {
    *at++ = '0';
  } else {
    std::memcpy(at, int_part.data(), int_part.size());
    at += int_part.size();
  }
  if (!frac_part.empty()) {
    *at++ = '.';
    std::memcpy(at, frac_part.data(), frac_part.size());
    at += frac_part.size();
  }
  *out = std::string_view(buf, static_cast<std::size_t>(at - buf));
  *integer = static_cast<int>(int_part.size());
  *fraction = static_cast<int>(frac_part.size());
  return true;
}

bool IsCleanUtf8(std::string_view text) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const unsigned char* end = p + text.size();
  while (p < end) {
    // Eight ASCII bytes without a NUL at a time.
    if (end - p >= 8) {
      std::uint64_t word;
      std::memcpy(&word, p, 8);
      bool ascii = (word & 0x8080808080808080ULL) == 0;
      // Subtracting 1 from each byte sets the top bit of a zero byte (00 becomes FF), and ~word
      // leaves out bytes that had that bit already. A borrow can also mark an 01 just above a zero
      // byte, which changes nothing, as the word then holds a zero anyway.
      bool has_zero = ((word - 0x0101010101010101ULL) & ~word & 0x8080808080808080ULL) != 0;
      if (ascii && !has_zero) {
        p += 8;
        continue;
      }
    }
    unsigned char c = *p;
    if (c == 0) return false;
    if (c < 0x80) {
      ++p;
      continue;
    }
    // The count of continuation bytes, or -1 for 80 to C1, which cannot lead a character. F5 to FF
    // get the 2 of the E0 test, so the next line has to refuse them by c > 0xF4.
    int more = c >= 0xF0 && c <= 0xF4 ? 3 : c >= 0xE0 ? 2 : c >= 0xC2 && c <= 0xDF ? 1 : -1;
    if (more < 0 || c > 0xF4 || end - p <= more) return false;
    // The mask keeps the lead byte's own bits: 0x1F, 0x0F or 0x07 for 1, 2 or 3 more bytes. C4 85
    // gives 4, then 4 << 6 | 5 = 0x105.
    std::uint32_t cp = c & (0x3F >> more);
    for (int k = 1; k <= more; ++k) {
      if ((p[k] & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (p[k] & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF.
    if ((more == 2 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) || (more == 3 && (cp < 0x10000 || cp > 0x10FFFF))) {
      return false;
    }
    p += more + 1;
  }
  return true;
}

bool CanonicalValue(const ExportColumn& c, const FieldValue& v, char* buf, char* tag, std::string_view* bytes,
                    std::string* why) {
  *bytes = std::string_view();
  // This has to come before the switch, whose checks would refuse kNull as a wrong kind. NULL and
  // empty text both have empty bytes, so only the tag tells them apart.
  if (v.kind == Kind::kNull) {
    // A blank text field is empty text; every other blank is NULL.
    *tag = c.kind == ColumnKind::kText ? 'T' : 'N';
    return true;
  }
  switch (c.kind) {
    case ColumnKind::kText:
    case ColumnKind::kMemo: *tag = 'T'; return Text(v, bytes, why);
    case ColumnKind::kInteger:
    case ColumnKind::kDecimal: *tag = 'D'; return Number(c, v, buf, bytes, why);
    case ColumnKind::kDate: *tag = 'A'; return Date(v, buf, bytes, why);
    case ColumnKind::kLogical:
      *tag = 'L';
      if (v.kind != Kind::kLogical) {
        *why = "holds a value that is not logical in its logical column";
        return false;
      }
      *bytes = v.logical ? "1" : "0";
      return true;
    case ColumnKind::kBinary:
      *tag = 'B';
      if (v.kind != Kind::kBinary && v.kind != Kind::kText) {
        *why = "holds a value that is no bytes in its binary column";
        return false;
      }
      *bytes = v.bytes;
      return true;
  }
  return false;
}

}  // namespace tras_host
