// The decoders of field values, one per type letter, looked up by type: each
// turns the raw bytes of one field of one record into a Value, or raises
// kBadFieldValue naming the table, field and record and quoting what is
// stored. They write into a caller's Value and reuse its string, so that a
// scan allocates nothing per value once its strings have grown.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/xbase/byte_words.h"
#include "platform/xbase/code_page.h"
#include "platform/xbase/error.h"
#include "platform/xbase/field.h"
#include "platform/xbase/memo_file.h"
#include "platform/xbase/text_room.h"
#include "platform/xbase/value.h"

namespace xbase {

// What a decoder of one field needs besides the bytes. A table builds one
// per field at open; everything it points to lives as long as the table.
struct DecodeContext {
  const std::string* table_path;
  const FieldDescriptor* field;
  const std::uint32_t* recno;     // the current 0-based physical record
  const CodePage* code_page;      // of the table's text
  MemoFile* memo;                 // null when the table has no memo fields
  std::string* scratch;           // working storage for raw memo bytes
  // Why the memo file cannot be read, when memo is null because its header
  // is damaged; null or empty otherwise.
  const std::string* memo_damage = nullptr;

  ErrorSite site() const { return ErrorSite(*table_path, field->name, *recno); }
};

using FieldDecoder = void (*)(const DecodeContext& ctx, std::string_view raw, Value* out);

// The most storage that DecodeContext::scratch keeps from one memo to the next.
constexpr std::size_t kKeptScratchBytes = 1 << 20;

// The decoder of a field type.
FieldDecoder DecoderFor(FieldType type);

// C: text without trailing blanks and NULs, translated; all blank is Null.
void DecodeCharacter(const DecodeContext& ctx, std::string_view raw, Value* out);
// The bytes of a C field without its trailing blanks and NULs.
inline std::string_view TrimmedText(std::string_view raw) {
  std::size_t e = raw.size();
  // Eight bytes at a time from the end: a byte is a blank or a NUL exactly
  // when it is 0 once bit 5 is cleared; the last other one ends the text.
  while (e >= 8) {
    const std::uint64_t m = byte_words::Load8(raw.data() + e - 8) & 0xDFDFDFDFDFDFDFDFull;
    if (m == 0) {
      e -= 8;
      continue;
    }
    const std::uint64_t nonzero = (((m & 0x7F7F7F7F7F7F7F7Full) + 0x7F7F7F7F7F7F7F7Full) | m) & byte_words::kHighBits;
    e = e - 8 + static_cast<std::size_t>(63 - __builtin_clzll(nonzero)) / 8 + 1;
    break;
  }
  if (e < 8) {
    while (e > 0 && (raw[e - 1] == ' ' || raw[e - 1] == '\0')) --e;
  }
  return raw.substr(0, e);
}

// C into a caller's storage: the text DecodeCharacter gives (UTF-8, without
// trailing blanks and NULs), written to room->Room(...); returns its length.
// Inline: the recordset reads every text field of a scan through it.
inline std::size_t DecodeCharacterInto(const DecodeContext& ctx, std::string_view raw, TextRoom* room) {
  const std::string_view text = TrimmedText(raw);
  // DecodeInto's room: three bytes of UTF-8 per byte, and a word to spare.
  char* dst = room->Room(3 * text.size() + 8);
  return text.empty() ? 0 : ctx.code_page->DecodeInto(text, dst);
}
// The same out of line, for callers off a scan's path, so that the scan's
// own call stays inline.
std::size_t DecodeCharacterIntoOutOfLine(const DecodeContext& ctx, std::string_view raw, TextRoom* room);
// N and F: a decimal number ("." or "," as the mark); all blank is Null.
void DecodeNumber(const DecodeContext& ctx, std::string_view raw, Value* out);
// L: T t Y y true, F f N n false, ? or blank Null.
void DecodeLogical(const DecodeContext& ctx, std::string_view raw, Value* out);
// D: YYYYMMDD as a day serial; all blank or all zeros is Null.
void DecodeDate(const DecodeContext& ctx, std::string_view raw, Value* out);
// M, G, P: the memo the block number points to; blank or 0 is Null. M gives
// translated text (binary for an FPT block not marked as text), G and P bytes.
void DecodeMemo(const DecodeContext& ctx, std::string_view raw, Value* out);

enum class NumberParse { kNumber, kBlank, kBad };

// A stored number taken apart; the views point into the text scanned.
struct StoredNumber {
  std::string_view text;       // without the blanks around it
  bool negative = false;
  std::string_view whole;      // the digits before the mark (may be empty)
  std::string_view fraction;   // the digits after it (may be empty, not both)
  bool has_exponent = false;
  std::int64_t exponent = 0;   // clamped to +-1000000
  std::uint64_t mantissa = 0;  // whole and fraction digits as one integer, exact up to 19 digits
};
// The one rule of what a stored N or F value is, independent of the
// locale: optional blanks around it, an optional sign, digits with an
// optional "." or "," mark, an optional exponent. kBad for anything else.
NumberParse ScanStoredNumber(std::string_view text, StoredNumber* out);
// The nearest double of a scanned number; kBad when it lies outside a
// double's range.
NumberParse StoredNumberValue(const StoredNumber& number, double* out);

// Parses a stored number exactly (the nearest double): ScanStoredNumber,
// then StoredNumberValue.
NumberParse ParseStoredNumber(std::string_view text, double* out);

// The exact value of a stored number as decimal text in a normal form: no
// blanks, no "+", no leading zeros but a single "0" before the point, no
// trailing zeros after it and no point with nothing after it, "." as the
// mark, an exponent written out ("1.5e3" as "1500"); a zero of either sign
// is "0". kNumber exactly when ParseStoredNumber gives kNumber (*out empty
// otherwise).
NumberParse ParseStoredDigits(std::string_view text, std::string* out);

// N and F read as their exact digits (ParseStoredDigits) into *out: false
// for a blank field (*out empty); not a number raises kBadFieldValue, as
// DecodeNumber does.
bool DecodeNumberDigits(const DecodeContext& ctx, std::string_view raw, std::string* out);

}  // namespace xbase
