// The decoders of field values, one per type letter, looked up by type: each
// turns the raw bytes of one field of one record into a Value, or raises
// kBadFieldValue naming the table, field and record and quoting what is
// stored. They write into a caller's Value and reuse its string, so that a
// scan allocates nothing per value once its strings have grown.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/xbase/code_page.h"
#include "platform/xbase/error.h"
#include "platform/xbase/field.h"
#include "platform/xbase/memo_file.h"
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

  ErrorSite site() const { return ErrorSite(*table_path, field->name, *recno); }
};

using FieldDecoder = void (*)(const DecodeContext& ctx, std::string_view raw, Value* out);

// The decoder of a field type.
FieldDecoder DecoderFor(FieldType type);

// C: text without trailing blanks and NULs, translated; all blank is Null.
void DecodeCharacter(const DecodeContext& ctx, std::string_view raw, Value* out);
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
// Parses a stored number exactly (the nearest double) and independently of
// the locale: optional blanks around it, an optional sign, digits with an
// optional "." or "," mark, an optional exponent.
NumberParse ParseStoredNumber(std::string_view text, double* out);

}  // namespace xbase
