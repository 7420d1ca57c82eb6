// SampleText: the bytes of a table's own text that the code-page guess reads
// when the header does not say the code page: its C fields and its text
// memos, as stored. A table small enough is taken whole; of a larger one,
// blocks of records spread over the whole file (the first, the last and
// evenly spaced ones between), so that text that starts late in the table
// is seen too. Bounded in bytes, so that opening a table stays fast
// whatever its size.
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
  std::size_t blocks = 40;                // blocks of records of a table larger than record_bytes
};

struct TextSample {
  // The texts, each ended by "\n".
  std::string text;
  std::uint32_t records = 0;  // records looked at
  // The blocks they came in: 1 for a table taken whole (whole is then true),
  // else the blocks spread over the table.
  std::uint32_t blocks = 0;
  // Whether every record of the table and every text memo it points to
  // (as far as each reads) is in the sample: the sample is all its text.
  bool whole = true;
};

// The texts of the sampled records and of the text memos they point to.
// Records that cannot be read, and memos that cannot, are left out: damage
// is for the reads of the values to report, not the sample. `memo` may be
// null (the memo fields are then left out, and the sample is not whole).
TextSample SampleText(RecordCache& records, std::uint32_t record_count, std::size_t record_length,
                      const std::vector<FieldDescriptor>& fields, MemoFile* memo, const std::string& table_path,
                      const TextSampleLimits& limits = {});

}  // namespace xbase
