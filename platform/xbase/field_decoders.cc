#include "platform/xbase/field_decoders.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>

#include "platform/afx/ascii.h"
#include "platform/afx/calendar.h"
#include "platform/afx/quoted_bytes.h"

namespace xbase {

namespace {

std::string_view TrimBlanks(std::string_view s) {
  std::size_t b = 0, e = s.size();
  while (b < e && s[b] == ' ') ++b;
  while (e > b && s[e - 1] == ' ') --e;
  return s.substr(b, e - b);
}

// A value that is not of its field's type: its stored bytes, without
// surrounding blanks, quoted as every message quotes stored bytes.
[[noreturn]] void RaiseBadValue(const DecodeContext& ctx, std::string_view raw, const char* what) {
  Raise(ErrorKind::kBadFieldValue, ctx.site(), "holds " + afx::QuotedBytes(TrimBlanks(raw)) + ", which is " + what);
}

void SetNull(Value* out) {
  out->kind = ValueKind::kNull;
  out->bytes.clear();
}

constexpr double kPowersOf10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                  1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                  1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr std::uint64_t kExactMantissa = std::uint64_t{1} << 53;

constexpr std::uint64_t kEightBlanks = 0x2020202020202020ull;
constexpr std::uint64_t kEightZeros = 0x3030303030303030ull;
constexpr std::uint64_t kAboveNine = 0x4646464646464646ull;  // 0x39 + 0x46 = 0x7F; 0x3A + 0x46 = 0x80
constexpr std::uint64_t kLowSevenBits = 0x7F7F7F7F7F7F7F7Full;

using byte_words::kHighBits;
using byte_words::Load8;
using byte_words::LowBytes;

// Whether every byte of the word is an ASCII digit: none below 0x30, none
// above 0x39 (each test catches its own bytes; a borrow or carry only
// reaches bytes above one that is already caught).
bool AllDigits(std::uint64_t word) {
  return (((word - kEightZeros) | (word + kAboveNine) | word) & kHighBits) == 0;
}

// 0x80 in each byte of the word that is 0, and nothing else.
std::uint64_t ZeroBytes(std::uint64_t word) {
  return ~(((word & kLowSevenBits) + kLowSevenBits) | word | kLowSevenBits);
}

// The value of eight ASCII digits (AllDigits), the first in the lowest byte:
// pairs, then fours, then all eight, by multiplications that add
// neighbouring bytes.
std::uint64_t EightDigits(std::uint64_t word) {
  word = ((word & 0x0F0F0F0F0F0F0F0Full) * 2561) >> 8;
  word = ((word & 0x00FF00FF00FF00FFull) * 6553601) >> 16;
  return ((word & 0x0000FFFF0000FFFFull) * 42949672960001ull) >> 32;
}

}  // namespace

namespace {

// The first byte at or after p that is not a blank (end when there is
// none): eight bytes at a time while eight are left, as a number field is
// mostly the blanks that align it right.
const char* SkipBlanks(const char* p, const char* end) {
  while (end - p >= 8) {
    const std::uint64_t other = Load8(p) ^ kEightBlanks;
    if (other != 0) return p + __builtin_ctzll(other) / 8;
    p += 8;
  }
  while (p < end && *p == ' ') ++p;
  return p;
}

// A byte's digit value; above 9 for any byte that is not a digit.
unsigned DigitOf(char c) { return static_cast<unsigned>(static_cast<unsigned char>(c)) - '0'; }

// The usual stored number, [p, end) without blanks around it: an optional
// sign and at most 19 digits with an optional mark, no exponent, small
// enough to be exact. Its value is then what StoredNumberValue gives
// (the same one rounding); false for anything else, which takes the full
// path of ScanStoredNumber.
bool ParsePlainNumber(const char* p, const char* end, double* out) {
  bool negative = false;
  if (*p == '-' || *p == '+') negative = *p++ == '-';
  const char* digits = p;
  std::uint64_t mantissa = 0;
  unsigned d = 0;
  while (p < end && (d = DigitOf(*p)) <= 9) {
    mantissa = mantissa * 10 + d;
    ++p;
  }
  std::size_t count = static_cast<std::size_t>(p - digits);
  std::size_t fraction = 0;
  if (p < end && (*p == '.' || *p == ',')) {
    const char* fraction_digits = ++p;
    while (p < end && (d = DigitOf(*p)) <= 9) {
      mantissa = mantissa * 10 + d;
      ++p;
    }
    fraction = static_cast<std::size_t>(p - fraction_digits);
    count += fraction;
  }
  // Beyond 19 digits the mantissa may have wrapped: those go the full way.
  if (p != end || count == 0 || count > 19 || mantissa > kExactMantissa) return false;
  double v = static_cast<double>(mantissa);
  if (fraction != 0) v /= kPowersOf10[fraction];
  *out = negative ? -v : v;
  return true;
}

}  // namespace

NumberParse ScanStoredNumber(std::string_view text, StoredNumber* out) {
  const char* p = text.data();
  const char* end = p + text.size();
  p = SkipBlanks(p, end);
  if (p == end) return NumberParse::kBlank;
  while (end[-1] == ' ') --end;
  out->text = std::string_view(p, static_cast<std::size_t>(end - p));
  out->negative = false;
  if (*p == '-' || *p == '+') out->negative = *p++ == '-';
  // The digits, as one integer mantissa; it is exact up to 19 of them.
  std::uint64_t mantissa = 0;
  const char* digits = p;
  while (p < end && afx::IsAsciiDigit(*p)) mantissa = mantissa * 10 + static_cast<std::uint64_t>(*p++ - '0');
  out->whole = std::string_view(digits, static_cast<std::size_t>(p - digits));
  out->fraction = std::string_view();
  if (p < end && (*p == '.' || *p == ',')) {
    const char* fraction_digits = ++p;
    while (p < end && afx::IsAsciiDigit(*p)) mantissa = mantissa * 10 + static_cast<std::uint64_t>(*p++ - '0');
    out->fraction = std::string_view(fraction_digits, static_cast<std::size_t>(p - fraction_digits));
  }
  out->mantissa = mantissa;
  if (out->whole.empty() && out->fraction.empty()) return NumberParse::kBad;
  out->has_exponent = false;
  out->exponent = 0;
  if (p < end && (*p == 'e' || *p == 'E')) {
    out->has_exponent = true;
    bool negative_exponent = false;
    if (++p < end && (*p == '-' || *p == '+')) negative_exponent = *p++ == '-';
    const char* exponent_digits = p;
    std::int64_t exponent = 0;
    while (p < end && afx::IsAsciiDigit(*p)) {
      // Beyond a million the value is out of any double's range anyway
      // (or zero, whatever the exponent).
      exponent = std::min<std::int64_t>(exponent * 10 + (*p++ - '0'), 1000000);
    }
    if (p == exponent_digits) return NumberParse::kBad;
    out->exponent = negative_exponent ? -exponent : exponent;
  }
  if (p != end) return NumberParse::kBad;
  return NumberParse::kNumber;
}

NumberParse StoredNumberValue(const StoredNumber& n, double* out) {
  std::size_t count = n.whole.size() + n.fraction.size();
  if (!n.has_exponent && count <= 19 && n.mantissa <= kExactMantissa && n.fraction.size() <= 22) {
    // Both operands are exact doubles, so the one rounding of the division
    // gives the nearest double, as a full conversion would.
    double v = static_cast<double>(n.mantissa);
    if (!n.fraction.empty()) v /= kPowersOf10[n.fraction.size()];
    *out = n.negative ? -v : v;
    return NumberParse::kNumber;
  }
  // The rest (long digit strings, exponents): the standard conversion, on a
  // copy with "." as the mark and without a "+". Out of a double's range is
  // not a number.
  char buf[300];
  std::size_t len = 0;
  std::string_view text = n.text;
  for (std::size_t i = text[0] == '+' ? 1 : 0; i < text.size() && len < sizeof buf; ++i) {
    buf[len++] = text[i] == ',' ? '.' : text[i];
  }
  double v = 0;
  std::from_chars_result r = std::from_chars(buf, buf + len, v, std::chars_format::general);
  if (r.ec != std::errc() || r.ptr != buf + len) return NumberParse::kBad;
  *out = v;
  return NumberParse::kNumber;
}

namespace {

// The usual stored number once more, when the field ends with it and it
// takes at most eight bytes: `word` holds the field's last eight bytes (the
// first in the lowest byte), blanks in front of the number, at least one
// byte that is not a blank. The blanks become zeros, a sign a zero, the mark
// goes and the digits before it move up one byte; then all eight are read
// at once. The same values as ParsePlainNumber; false for anything else.
__attribute__((always_inline)) inline bool ParseLastEight(std::uint64_t word, double* out) {
  const std::size_t first = static_cast<std::size_t>(__builtin_ctzll(word ^ kEightBlanks)) / 8;
  std::uint64_t w = (word & ~LowBytes(first)) | (kEightZeros & LowBytes(first));
  std::size_t digits = 8 - first;
  bool negative = false;
  const std::uint64_t lead = (w >> (8 * first)) & 0xFF;
  if (lead == '-' || lead == '+') {
    negative = lead == '-';
    w = (w & ~(std::uint64_t{0xFF} << (8 * first))) | (std::uint64_t{'0'} << (8 * first));
    --digits;
  }
  // "." and "," differ in bit 1 only.
  const std::uint64_t marks = ZeroBytes((w | 0x0202020202020202ull) ^ 0x2E2E2E2E2E2E2E2Eull);
  std::size_t fraction = 0;
  if (marks != 0) {
    if ((marks & (marks - 1)) != 0) return false;
    const std::size_t at = static_cast<std::size_t>(__builtin_ctzll(marks)) / 8;
    fraction = 7 - at;
    w = (w & ~LowBytes(at + 1)) | ((w & LowBytes(at)) << 8) | '0';
    --digits;
  }
  if (digits == 0 || !AllDigits(w)) return false;
  double v = static_cast<double>(EightDigits(w));
  if (fraction != 0) v /= kPowersOf10[fraction];
  *out = negative ? -v : v;
  return true;
}

// The last eight bytes of a field of four to seven bytes, the field's own
// bytes last and blanks in front, read without touching a byte outside it.
std::uint64_t LastEightOfShort(const char* p, std::size_t size) {
  return byte_words::LoadShort(p, size) << (8 * (8 - size)) | (kEightBlanks & LowBytes(8 - size));
}

// The number of a field of four to sixteen bytes that holds it in its last
// eight bytes, blanks before it and none after it (what a table writes
// into an N field): read at once by ParseLastEight. False for anything
// else, a blank field included, which then takes the general rule.
inline bool ParseRightAligned(std::string_view text, double* out) {
  const std::size_t size = text.size();
  const char* const end = text.data() + size;
  std::uint64_t last;
  if (size >= 8 && size <= 16) {
    last = Load8(end - 8);
    if (size > 8 && ((Load8(text.data()) ^ kEightBlanks) & LowBytes(size - 8)) != 0) return false;
  } else if (size >= 4 && size < 8) {
    last = LastEightOfShort(text.data(), size);
  } else {
    return false;
  }
  if (last >> 56 == ' ') return false;  // a blank last: blanks after the number, or no number
  return ParseLastEight(last, out);
}

// The general rule of a stored number (blanks on either side, long digit
// strings, exponents, blank fields, anything that is no number), out of line
// so that the usual shapes above need no stack frame.
__attribute__((noinline)) NumberParse ParseAnyStoredNumber(std::string_view text, double* out) {
  const char* p = SkipBlanks(text.data(), text.data() + text.size());
  const char* end = text.data() + text.size();
  if (p == end) return NumberParse::kBlank;
  while (end[-1] == ' ') --end;
  if (ParsePlainNumber(p, end, out)) return NumberParse::kNumber;
  StoredNumber n;
  NumberParse parse = ScanStoredNumber(text, &n);
  return parse == NumberParse::kNumber ? StoredNumberValue(n, out) : parse;
}

inline NumberParse ParseNumber(std::string_view text, double* out) {
  return ParseRightAligned(text, out) ? NumberParse::kNumber : ParseAnyStoredNumber(text, out);
}

}  // namespace

std::size_t DecodeCharacterIntoOutOfLine(const DecodeContext& ctx, std::string_view raw, TextRoom* room) {
  return DecodeCharacterInto(ctx, raw, room);
}

// Every N and F value of a scan comes through here: the usual shapes are
// read straight from the bytes, anything else (or anything that is no
// number) by the full rule.
NumberParse ParseStoredNumber(std::string_view text, double* out) { return ParseNumber(text, out); }

namespace {

std::string_view WithoutLeadingZeros(std::string_view digits) {
  std::size_t b = 0;
  while (b < digits.size() && digits[b] == '0') ++b;
  return digits.substr(b);
}

std::string_view WithoutTrailingZeros(std::string_view digits) {
  std::size_t e = digits.size();
  while (e > 0 && digits[e - 1] == '0') --e;
  return digits.substr(0, e);
}

// The normal form of whole.fraction (both already without the zeros that
// say nothing), the sign included when the value is not zero.
void AppendNormal(bool negative, std::string_view whole, std::string_view fraction, std::string* out) {
  if (whole.empty() && fraction.empty()) {
    out->push_back('0');
    return;
  }
  if (negative) out->push_back('-');
  if (whole.empty()) {
    out->push_back('0');
  } else {
    out->append(whole);
  }
  if (!fraction.empty()) {
    out->push_back('.');
    out->append(fraction);
  }
}

// A number with an exponent: its digits with the point moved by the
// exponent. The value lies in a double's range (checked before), so the
// point moves by a few hundred places at most.
void AppendShifted(const StoredNumber& n, std::string* out) {
  std::string digits(n.whole);
  digits.append(n.fraction);
  std::string_view all(digits);
  std::size_t leading = all.size() - WithoutLeadingZeros(all).size();
  std::string_view significant = WithoutTrailingZeros(all.substr(leading));
  if (significant.empty()) {
    out->push_back('0');
    return;
  }
  // The point stands `point` digits after the first significant one.
  std::int64_t point = static_cast<std::int64_t>(n.whole.size()) - static_cast<std::int64_t>(leading) + n.exponent;
  std::int64_t count = static_cast<std::int64_t>(significant.size());
  std::string whole, fraction;
  if (point <= 0) {
    fraction.assign(static_cast<std::size_t>(-point), '0');
    fraction.append(significant);
  } else if (point >= count) {
    whole.assign(significant);
    whole.append(static_cast<std::size_t>(point - count), '0');
  } else {
    whole.assign(significant.substr(0, static_cast<std::size_t>(point)));
    fraction.assign(significant.substr(static_cast<std::size_t>(point)));
  }
  AppendNormal(n.negative, whole, fraction, out);
}

}  // namespace

NumberParse ParseStoredDigits(std::string_view text, std::string* out) {
  out->clear();
  StoredNumber n;
  NumberParse parse = ScanStoredNumber(text, &n);
  if (parse != NumberParse::kNumber) return parse;
  if (n.has_exponent) {
    // What the double decoder refuses (out of range) is no number here either.
    double ignored = 0;
    if (StoredNumberValue(n, &ignored) != NumberParse::kNumber) return NumberParse::kBad;
    AppendShifted(n, out);
    return NumberParse::kNumber;
  }
  AppendNormal(n.negative, WithoutLeadingZeros(n.whole), WithoutTrailingZeros(n.fraction), out);
  return NumberParse::kNumber;
}

void DecodeCharacter(const DecodeContext& ctx, std::string_view raw, Value* out) {
  const std::string_view text = TrimmedText(raw);
  // FoxPro 2.6 has no Null: a blank text field is the empty text.
  out->kind = ValueKind::kText;
  if (text.empty()) {
    out->bytes.clear();
    return;
  }
  ctx.code_page->Decode(text, &out->bytes);
}

void DecodeNumber(const DecodeContext& ctx, std::string_view raw, Value* out) {
  double v = 0;
  switch (ParseNumber(raw, &v)) {
    case NumberParse::kNumber:
      out->kind = ValueKind::kNumber;
      out->number = v;
      out->bytes.clear();
      return;
    case NumberParse::kBlank:
      SetNull(out);
      return;
    case NumberParse::kBad:
      break;
  }
  RaiseBadValue(ctx, raw, "not a number");
}

bool DecodeNumberDigits(const DecodeContext& ctx, std::string_view raw, std::string* out) {
  switch (ParseStoredDigits(raw, out)) {
    case NumberParse::kNumber: return true;
    case NumberParse::kBlank: return false;
    case NumberParse::kBad: break;
  }
  RaiseBadValue(ctx, raw, "not a number");
}

void DecodeLogical(const DecodeContext& ctx, std::string_view raw, Value* out) {
  char c = raw.empty() ? ' ' : raw[0];
  switch (c) {
    case 'T': case 't': case 'Y': case 'y':
      out->kind = ValueKind::kLogical;
      out->logical = true;
      out->bytes.clear();
      return;
    case 'F': case 'f': case 'N': case 'n':
      out->kind = ValueKind::kLogical;
      out->logical = false;
      out->bytes.clear();
      return;
    case '?': case ' ':
      SetNull(out);
      return;
    default:
      RaiseBadValue(ctx, raw, "not a logical value (T, F, Y, N or ?)");
  }
}

void DecodeDate(const DecodeContext& ctx, std::string_view raw, Value* out) {
  if (raw.size() != 8) RaiseBadValue(ctx, raw, "not a date (YYYYMMDD)");
  const std::uint64_t word = Load8(raw.data());
  if (word == kEightBlanks || word == kEightZeros) {
    SetNull(out);
    return;
  }
  if (!AllDigits(word)) RaiseBadValue(ctx, raw, "not a date (YYYYMMDD)");
  const auto yyyymmdd = static_cast<std::uint32_t>(EightDigits(word));
  const int year = static_cast<int>(yyyymmdd / 10000);
  const int month = static_cast<int>(yyyymmdd / 100 % 100);
  const int day = static_cast<int>(yyyymmdd % 100);
  if (!afx::calendar::IsRealDay(year, month, day)) {
    RaiseBadValue(ctx, raw, "not a real date (YYYYMMDD)");
  }
  static_assert(afx::calendar::kLastYear == 9999, "eight digits hold every year of the range");
  // A real day of a year from 1 on, which the range of dates holds from the
  // year 100 to 9999: the largest year of eight digits is 9999.
  if (year < afx::calendar::kFirstYear) {
    RaiseBadValue(ctx, raw, "a date before the year 100, where the range of dates begins");
  }
  out->kind = ValueKind::kDate;
  out->date = afx::calendar::SerialOfRealDay(year, month, day);
  out->bytes.clear();
}

void DecodeMemo(const DecodeContext& ctx, std::string_view raw, Value* out) {
  std::string_view s = TrimBlanks(raw);
  std::uint64_t block = 0;
  for (char c : s) {
    if (!afx::IsAsciiDigit(c)) RaiseBadValue(ctx, raw, "not a memo block number");
    block = block * 10 + static_cast<std::uint64_t>(c - '0');  // at most 10 digits
  }
  if (block == 0) {
    SetNull(out);
    return;
  }
  if (ctx.memo == nullptr) {
    if (ctx.memo_damage != nullptr && !ctx.memo_damage->empty()) {
      Raise(ErrorKind::kDamagedHeader, ctx.site(), "points to a memo, but the table's " + *ctx.memo_damage);
    }
    // A table opened without its missing memo file (OpenOptions::null_for_missing_memo).
    Raise(ErrorKind::kMemoMissing, ctx.site(), "points to a memo, but the table's memo file is missing");
  }
  if (ctx.field->type != FieldType::kMemo) {
    ctx.memo->Read(block, ctx.site(), &out->bytes);
    out->kind = ValueKind::kBinary;
    return;
  }
  if (ctx.memo->Read(block, ctx.site(), ctx.scratch)) {
    out->kind = ValueKind::kText;
    ctx.code_page->Decode(*ctx.scratch, &out->bytes);
  } else {
    out->kind = ValueKind::kBinary;
    out->bytes.assign(*ctx.scratch);
  }
  // The stored bytes of a large memo go once it is decoded: memory stays
  // near the size of the value.
  if (ctx.scratch->capacity() > kKeptScratchBytes) std::string().swap(*ctx.scratch);
}

FieldDecoder DecoderFor(FieldType type) {
  switch (type) {
    case FieldType::kCharacter: return &DecodeCharacter;
    case FieldType::kNumeric:
    case FieldType::kFloat: return &DecodeNumber;
    case FieldType::kLogical: return &DecodeLogical;
    case FieldType::kDate: return &DecodeDate;
    case FieldType::kMemo:
    case FieldType::kGeneral:
    case FieldType::kPicture: return &DecodeMemo;
  }
  return &DecodeCharacter;
}

}  // namespace xbase
