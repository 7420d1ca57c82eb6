#include "platform/xbase/field_decoders.h"

#include <charconv>
#include <cstdio>
#include <cstring>

#include "platform/afx/calendar.h"

namespace xbase {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view TrimBlanks(std::string_view s) {
  std::size_t b = 0, e = s.size();
  while (b < e && s[b] == ' ') ++b;
  while (e > b && s[e - 1] == ' ') --e;
  return s.substr(b, e - b);
}

// The stored text for a message: without surrounding blanks, translated,
// with control bytes written as \xNN.
std::string Quote(const DecodeContext& ctx, std::string_view raw) {
  std::string text;
  ctx.code_page->Decode(TrimBlanks(raw), &text);
  std::string quoted = "\"";
  for (char c : text) {
    unsigned char u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7F) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02X", u);
      quoted += buf;
    } else {
      quoted += c;
    }
  }
  quoted += '"';
  return quoted;
}

[[noreturn]] void RaiseBadValue(const DecodeContext& ctx, std::string_view raw, const char* what) {
  Raise(ErrorKind::kBadFieldValue, ctx.site(), "holds " + Quote(ctx, raw) + ", which is " + what);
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
constexpr std::uint64_t kHighBits = 0x8080808080808080ull;
constexpr std::uint64_t kAboveNine = 0x4646464646464646ull;  // 0x39 + 0x46 = 0x7F; 0x3A + 0x46 = 0x80

}  // namespace

NumberParse ParseStoredNumber(std::string_view text, double* out) {
  const char* p = text.data();
  const char* end = p + text.size();
  while (p < end && *p == ' ') ++p;
  if (p == end) return NumberParse::kBlank;
  while (end[-1] == ' ') --end;
  const char* const first = p;
  bool negative = false;
  if (*p == '-' || *p == '+') negative = *p++ == '-';
  // The digits, as one integer mantissa; it is exact up to 19 of them.
  std::uint64_t mantissa = 0;
  const char* digits = p;
  while (p < end && IsDigit(*p)) mantissa = mantissa * 10 + static_cast<std::uint64_t>(*p++ - '0');
  std::ptrdiff_t whole = p - digits;
  std::ptrdiff_t fraction = 0;
  if (p < end && (*p == '.' || *p == ',')) {
    const char* fraction_digits = ++p;
    while (p < end && IsDigit(*p)) mantissa = mantissa * 10 + static_cast<std::uint64_t>(*p++ - '0');
    fraction = p - fraction_digits;
  }
  if (whole + fraction == 0) return NumberParse::kBad;
  bool exponent = false;
  if (p < end && (*p == 'e' || *p == 'E')) {
    exponent = true;
    if (++p < end && (*p == '-' || *p == '+')) ++p;
    const char* exponent_digits = p;
    while (p < end && IsDigit(*p)) ++p;
    if (p == exponent_digits) return NumberParse::kBad;
  }
  if (p != end) return NumberParse::kBad;

  if (!exponent && whole + fraction <= 19 && mantissa <= kExactMantissa && fraction <= 22) {
    // Both operands are exact doubles, so the one rounding of the division
    // gives the nearest double, as a full conversion would.
    double v = static_cast<double>(mantissa);
    if (fraction > 0) v /= kPowersOf10[fraction];
    *out = negative ? -v : v;
    return NumberParse::kNumber;
  }
  // The rest (long digit strings, exponents): the standard conversion, on a
  // copy with "." as the mark and without a "+".
  char buf[300];
  std::size_t len = 0;
  for (const char* q = first + (*first == '+' ? 1 : 0); q < end && len < sizeof buf; ++q) {
    buf[len++] = *q == ',' ? '.' : *q;
  }
  double v = 0;
  std::from_chars_result r = std::from_chars(buf, buf + len, v, std::chars_format::general);
  if (r.ec != std::errc() || r.ptr != buf + len) return NumberParse::kBad;
  *out = v;
  return NumberParse::kNumber;
}

void DecodeCharacter(const DecodeContext& ctx, std::string_view raw, Value* out) {
  std::size_t e = raw.size();
  while (e >= 8) {
    std::uint64_t word;
    std::memcpy(&word, raw.data() + e - 8, 8);
    if (word != kEightBlanks) break;
    e -= 8;
  }
  while (e > 0 && (raw[e - 1] == ' ' || raw[e - 1] == '\0')) --e;
  if (e == 0) {
    SetNull(out);
    return;
  }
  out->kind = ValueKind::kText;
  ctx.code_page->Decode(raw.substr(0, e), &out->bytes);
}

void DecodeNumber(const DecodeContext& ctx, std::string_view raw, Value* out) {
  double v = 0;
  switch (ParseStoredNumber(raw, &v)) {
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
  std::uint64_t word;
  std::memcpy(&word, raw.data(), 8);
  if (word == kEightBlanks || word == kEightZeros) {
    SetNull(out);
    return;
  }
  // Every byte in '0'..'9': none below 0x30, none above 0x39.
  bool digits = ((word - kEightZeros) & kHighBits) == 0 && ((word + kAboveNine) & kHighBits) == 0 &&
                (word & kHighBits) == 0;
  if (!digits) RaiseBadValue(ctx, raw, "not a date (YYYYMMDD)");
  auto num = [&](std::size_t at, std::size_t len) {
    int v = 0;
    for (std::size_t k = at; k < at + len; ++k) v = v * 10 + (raw[k] - '0');
    return v;
  };
  int year = num(0, 4), month = num(4, 2), day = num(6, 2);
  if (!afx::calendar::IsValidDate(year, month, day)) {
    RaiseBadValue(ctx, raw, "not a real date (YYYYMMDD)");
  }
  out->kind = ValueKind::kDate;
  out->date = afx::calendar::SerialFromDate(year, month, day);
  out->bytes.clear();
}

void DecodeMemo(const DecodeContext& ctx, std::string_view raw, Value* out) {
  std::string_view s = TrimBlanks(raw);
  std::uint64_t block = 0;
  for (char c : s) {
    if (!IsDigit(c)) RaiseBadValue(ctx, raw, "not a memo block number");
    block = block * 10 + static_cast<std::uint64_t>(c - '0');  // at most 10 digits
  }
  if (block == 0) {
    SetNull(out);
    return;
  }
  if (ctx.memo == nullptr) {
    // Table::Open refuses a table with memo fields and no memo file; this
    // guards a decoder called without one.
    Raise(ErrorKind::kMemoMissing, ctx.site(), "points to a memo, but no memo file is open");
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
