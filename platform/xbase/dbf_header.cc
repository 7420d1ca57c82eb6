#include "platform/xbase/dbf_header.h"

#include <algorithm>
#include <cstdio>

#include "platform/xbase/error.h"

namespace xbase {

namespace {

// Version bytes (header offset 0) of the tables the reader accepts.
constexpr TableVersion kReadableVersions[] = {
    {0x03, "FoxBASE+/FoxPro/dBase III table without memo", MemoKind::kNone},
    {0x43, "dBase IV SQL table without memo", MemoKind::kNone},
    {0x63, "dBase IV SQL system table without memo", MemoKind::kNone},
    {0x83, "FoxBASE+/dBase III table with memo", MemoKind::kDbt3},
    {0x8B, "dBase IV table with memo", MemoKind::kDbt4},
    {0xCB, "dBase IV SQL table with memo", MemoKind::kDbt4},
    {0xF5, "FoxPro 2.x table with memo", MemoKind::kFpt},
    {0xFB, "FoxBASE table with memo", MemoKind::kDbt3},
};

struct RefusedVersion {
  std::uint8_t byte;
  const char* what;
};

// Version bytes of neighbouring formats, named so that the message says what
// the file is instead of only what it is not.
constexpr RefusedVersion kRefusedVersions[] = {
    {0x02, "a dBase II table"},
    {0x04, "a dBase 7 table"},
    {0x30, "a Visual FoxPro table"},
    {0x31, "a Visual FoxPro table with an autoincrement field"},
    {0x32, "a Visual FoxPro table with variable-length fields"},
    {0x8C, "a dBase 7 table with memo"},
};

std::string Hex(std::uint8_t b) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "0x%02X", b);
  return buf;
}

// A type letter for a message: the letter when printable, else its code.
std::string DescribeLetter(std::uint8_t b) {
  if (b >= 0x21 && b < 0x7F) return std::string("'") + static_cast<char>(b) + "'";
  return "byte " + Hex(b);
}

bool IsKnownType(std::uint8_t b) {
  switch (b) {
    case 'C': case 'N': case 'F': case 'L': case 'D': case 'M': case 'G': case 'P':
      return true;
    default:
      return false;
  }
}

// Field descriptor, 32 bytes each, from offset 32 of the file (see
// dbf_header.h for the file header around them):
//
// OFFSET SIZE DESCRIPTION
//      0   11 field name, in the table's code page, NUL-padded
//     11    1 type letter: C N F L D M G P
//     12    4 displacement of the field in the record (FoxPro) or a memory
//             address (dBase III); ignored: other programs leave garbage here
//     16    1 field length in bytes
//     17    1 number of decimals (N and F)
//     18   14 reserved (work-area id, set-fields flag, index flag)
constexpr std::size_t kNameOffset = 0;
constexpr std::size_t kNameSize = 11;
constexpr std::size_t kTypeOffset = 11;
constexpr std::size_t kLengthOffset = 16;
constexpr std::size_t kDecimalsOffset = 17;

// Whether 32 bytes at `at` look like a field descriptor: a name that starts
// with a printable byte and a known type letter. Used only past the stated
// header length, to tell "header length too short" from "no terminator".
bool LooksLikeDescriptor(ByteView head, std::size_t at) {
  std::uint8_t first = 0, type = 0;
  if (!head.Has(at, kDescriptorSize)) return false;
  head.U8(at + kNameOffset, &first);
  head.U8(at + kTypeOffset, &type);
  return first > 0x20 && first != 0x7F && IsKnownType(type);
}

}  // namespace

const TableVersion* FindReadableVersion(std::uint8_t version) {
  for (const TableVersion& v : kReadableVersions) {
    if (v.byte == version) return &v;
  }
  return nullptr;
}

std::string DescribeRefusedVersion(std::uint8_t version) {
  for (const RefusedVersion& r : kRefusedVersions) {
    if (r.byte == version) return std::string(r.what) + " (version byte " + Hex(version) + ")";
  }
  return "of an unknown kind (version byte " + Hex(version) + ")";
}

namespace {

// The fixed 32 bytes: version, counts, lengths and code-page mark, checked
// against each other and the file size as far as they go alone.
void ReadFileHeader(ByteView head, std::uint64_t file_size, const ErrorSite& table, DbfHeader* h) {
  if (!head.U8(kVersionOffset, &h->version)) {
    Raise(ErrorKind::kDamagedHeader, table, "is empty (0 bytes), so it holds no table header");
  }
  const TableVersion* version = FindReadableVersion(h->version);
  if (version == nullptr) {
    Raise(ErrorKind::kNotXbase, table,
          "is not a FoxPro 2.6 or dBase table: it is " + DescribeRefusedVersion(h->version));
  }
  h->memo = version->memo;
  if (file_size < kFileHeaderSize || !head.Has(0, kFileHeaderSize)) {
    Raise(ErrorKind::kDamagedHeader, table,
          "is cut short inside its 32-byte header (the file is " + std::to_string(file_size) +
              " bytes long)");
  }
  for (std::size_t i = 0; i < 3; ++i) head.U8(kLastUpdateOffset + i, &h->update[i]);
  head.U32Le(kRecordCountOffset, &h->record_count);
  head.U16Le(kHeaderLengthOffset, &h->header_length);
  head.U16Le(kRecordLengthOffset, &h->record_length);
  head.U8(kCodePageMarkOffset, &h->code_page_mark);
  if (h->header_length > file_size) {
    Raise(ErrorKind::kDamagedHeader, table,
          "has a header length of " + std::to_string(h->header_length) +
              " bytes, past the end of the file (" + std::to_string(file_size) + " bytes)");
  }
}

// The descriptor list at `at` runs past the stated header length. If it goes
// on with descriptors up to a terminator, the header length is what is wrong.
[[noreturn]] void RaiseUnterminated(ByteView head, std::size_t at, const DbfHeader& h,
                                    const ErrorSite& table) {
  std::size_t probe = at;
  while (LooksLikeDescriptor(head, probe)) probe += kDescriptorSize;
  std::uint8_t end = 0;
  if (head.U8(probe, &end) && end == kDescriptorTerminator) {
    std::size_t count = (probe - kFileHeaderSize) / kDescriptorSize;
    Raise(ErrorKind::kDamagedHeader, table,
          "has a header length of " + std::to_string(h.header_length) + " bytes, too short for its " +
              std::to_string(count) + " field descriptors and their terminator (" +
              std::to_string(probe + 1) + " bytes)");
  }
  Raise(ErrorKind::kDamagedHeader, table,
        "has no 0x0D terminator after its field descriptors inside the header (" +
            std::to_string(h.header_length) + " bytes)");
}

// The length that a field of a fixed-length type must have, or 0.
int RequiredLength(FieldType type, const char** what) {
  switch (type) {
    case FieldType::kDate: *what = "date (D)"; return 8;
    case FieldType::kLogical: *what = "logical (L)"; return 1;
    case FieldType::kMemo: *what = "memo (M)"; return 10;
    case FieldType::kGeneral: *what = "general (G)"; return 10;
    case FieldType::kPicture: *what = "picture (P)"; return 10;
    default: return 0;
  }
}

// Descriptor number `index` (0-based) at `at`, whose field starts at
// `offset` of the record (after the deletion flag), checked alone.
FieldDescriptor ReadDescriptor(ByteView head, std::size_t at, std::size_t index, int offset,
                               const CodePage& names, const ErrorSite& table) {
  std::string_view raw_name;
  head.Bytes(at + kNameOffset, kNameSize, &raw_name);
  raw_name = raw_name.substr(0, std::min(raw_name.find('\0'), raw_name.size()));
  FieldDescriptor field;
  names.Decode(raw_name, &field.name);
  std::uint8_t type = 0, length = 0, decimals = 0;
  head.U8(at + kTypeOffset, &type);
  head.U8(at + kLengthOffset, &length);
  head.U8(at + kDecimalsOffset, &decimals);
  const ErrorSite site{table.file, field.name};
  if (field.name.empty()) {
    // Named by its position, since it has no name to be named by.
    Raise(ErrorKind::kDamagedHeader, table, "field " + std::to_string(index + 1) + " has an empty name");
  }
  if (!IsKnownType(type)) {
    Raise(ErrorKind::kDamagedHeader, site, "has the unknown type letter " + DescribeLetter(type));
  }
  field.type = static_cast<FieldType>(type);
  field.length = length;
  field.decimals = decimals;
  field.offset = offset;
  if (field.length == 0) Raise(ErrorKind::kDamagedHeader, site, "has length 0");
  const char* what = "";
  const int want = RequiredLength(field.type, &what);
  if (want != 0 && field.length != want) {
    Raise(ErrorKind::kDamagedHeader, site,
          std::string("is a ") + what + " field of length " + std::to_string(field.length) + ", not " +
              std::to_string(want));
  }
  return field;
}

}  // namespace

DbfHeader ParseDbfHeader(ByteView head, std::uint64_t file_size, const std::string& path,
                         int names_code_page) {
  const ErrorSite table{path};
  DbfHeader h;
  ReadFileHeader(head, file_size, table, &h);

  const CodePage* names = FindCodePage(names_code_page);
  int record_bytes = static_cast<int>(kDeletionFlagSize);
  for (std::size_t at = kFileHeaderSize;; at += kDescriptorSize) {
    std::uint8_t first = 0;
    if (head.U8(at, &first) && first == kDescriptorTerminator && at < h.header_length) break;
    if (at + kDescriptorSize > h.header_length) RaiseUnterminated(head, at, h, table);
    FieldDescriptor field = ReadDescriptor(head, at, h.fields.size(), record_bytes - 1, *names, table);
    if (field.type == FieldType::kMemo || field.type == FieldType::kGeneral ||
        field.type == FieldType::kPicture) {
      h.has_memo_fields = true;
    }
    record_bytes += field.length;
    h.fields.push_back(std::move(field));
  }

  if (h.fields.empty()) Raise(ErrorKind::kDamagedHeader, table, "lists no fields");
  if (record_bytes != h.record_length) {
    Raise(ErrorKind::kDamagedHeader, table,
          "has a record length of " + std::to_string(h.record_length) +
              " bytes, but its fields take " + std::to_string(record_bytes) +
              " (1 for the deletion flag + the sum of the field lengths)");
  }
  return h;
}

}  // namespace xbase
