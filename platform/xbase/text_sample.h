// SampleText: the bytes of a table's own text that the code-page guess reads
// when the header does not say the code page: its C fields and its text
// memos, from the first records on, as stored. Bounded, so that opening a
// table stays fast whatever its size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/xbase/field.h"

namespace xbase {

class MemoFile;
class RecordCache;

struct TextSampleLimits {
  std::size_t record_bytes = 512 * 1024;  // of records looked at
  std::size_t memo_bytes = 128 * 1024;    // of text memos taken
  std::size_t memo_count = 256;           // memos read
  std::size_t high_bytes = 4096;          // enough evidence: stop once this many bytes above 0x7F are in
};

// The texts of the first records (and the text memos they point to), each
// ended by "\n". Records that cannot be read, and memos that cannot, are
// left out: damage is for the reads of the values to report, not the sample.
// `memo` may be null (the memo fields are then left out).
std::string SampleText(RecordCache& records, std::uint32_t record_count, std::size_t record_length,
                       const std::vector<FieldDescriptor>& fields, MemoFile* memo,
                       const std::string& table_path, const TextSampleLimits& limits = {});

}  // namespace xbase
