// The header of a table file: the version byte (which also says which memo
// file goes with the table), the counts and lengths, the code-page mark and
// the field descriptors, checked against each other and the file size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/xbase/byte_view.h"
#include "platform/xbase/code_page.h"
#include "platform/xbase/field.h"

namespace xbase {

// The memo file format that goes with a table.
enum class MemoKind {
  kNone,  // the version byte says nothing (no memo bit): see Table for the look-up
  kFpt,   // FoxPro: <name>.fpt, big-endian block header with a type
  kDbt3,  // dBase III: <name>.dbt, 512-byte blocks, text ended by 0x1A
  kDbt4,  // dBase IV: <name>.dbt, blocks with a FF FF 08 00 mark and a length
};

struct TableVersion {
  std::uint8_t byte;
  const char* description;
  MemoKind memo;
};

// The entry of a version byte that the reader accepts, or null.
const TableVersion* FindReadableVersion(std::uint8_t version);
// What a refused version byte is, e.g. "a Visual FoxPro table (version byte 0x30)".
std::string DescribeRefusedVersion(std::uint8_t version);

// Table file header, 32 bytes at offset 0 (numbers little-endian):
//
// OFFSET SIZE DESCRIPTION
//      0    1 version byte (FindReadableVersion)
//      1    3 date of the last update: year - 1900, month, day
//      4    4 number of records
//      8    2 header length: this header, the descriptors and the terminator
//     10    2 record length, the deletion flag byte included
//     12    2 reserved
//     14    1 dBase IV: incomplete-transaction flag
//     15    1 dBase IV: encryption flag
//     16   12 reserved for multi-user use
//     28    1 table flags (0x01: a structural index exists)
//     29    1 code-page mark (CodePageOfMark); 0 when none
//     30    2 reserved
//     32 32*n field descriptors (kDescriptorSize bytes each; dbf_header.cc)
// 32+32*n   1 0x0D, the end of the descriptors
//
// The records follow at the header length: per record one flag byte ("*"
// deleted, anything else live) and the fields in descriptor order, each at
// the running sum of the lengths before it. A 0x1A byte may end the file.
constexpr std::size_t kVersionOffset = 0;
constexpr std::size_t kLastUpdateOffset = 1;
constexpr std::size_t kRecordCountOffset = 4;
constexpr std::size_t kHeaderLengthOffset = 8;
constexpr std::size_t kRecordLengthOffset = 10;
constexpr std::size_t kCodePageMarkOffset = 29;
constexpr std::size_t kFileHeaderSize = 32;
constexpr std::size_t kDescriptorSize = 32;
constexpr std::uint8_t kDescriptorTerminator = 0x0D;
// The flag byte that starts every record, and its mark of a deleted one.
constexpr std::size_t kDeletionFlagSize = 1;
constexpr char kDeletedMark = '*';
// Bytes past the stated header length that ParseDbfHeader looks at to tell a
// header length that is too short from a descriptor list without terminator.
constexpr std::size_t kDescriptorProbeBytes = kDescriptorSize * 256 + 1;

struct DbfHeader {
  std::uint8_t version = 0;
  MemoKind memo = MemoKind::kNone;
  std::uint8_t update[3] = {0, 0, 0};  // last update: year - 1900, month, day
  std::uint32_t record_count = 0;
  std::uint16_t header_length = 0;
  std::uint16_t record_length = 0;
  std::uint8_t code_page_mark = 0;
  std::vector<FieldDescriptor> fields;  // names in UTF-8
  bool has_memo_fields = false;
};

// Parses and checks the header of the table file `path` of file_size bytes.
// `head` holds the file's first bytes: all of them, or at least the stated
// header length plus kDescriptorProbeBytes. Field names are translated from
// names_code_page. Throws Error kNotXbase for a refused version byte and
// kDamagedHeader for a header that contradicts itself or the file size.
DbfHeader ParseDbfHeader(ByteView head, std::uint64_t file_size, const std::string& path,
                         int names_code_page);

}  // namespace xbase
