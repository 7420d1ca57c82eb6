#include "platform/xbase/text_sample.h"

#include <algorithm>

#include "platform/xbase/error.h"
#include "platform/xbase/memo_file.h"
#include "platform/xbase/record_cache.h"

namespace xbase {

namespace {

std::string_view TrimRight(std::string_view s) {
  std::size_t e = s.size();
  while (e > 0 && (s[e - 1] == ' ' || s[e - 1] == '\0')) --e;
  return s.substr(0, e);
}

// The memo block number stored in a memo field, or 0 for none or a bad one.
std::uint64_t BlockOf(std::string_view raw) {
  // Spaces are skipped wherever they stand, so "    12" gives 12 and a blank field gives 0.
  std::uint64_t block = 0;
  for (char c : raw) {
    if (c == ' ') continue;
    if (c < '0' || c > '9') return 0;
    block = block * 10 + static_cast<std::uint64_t>(c - '0');
  }
  return block;
}

// What one block of records may take of the memos.
struct MemoBudget {
  std::size_t bytes;
  std::size_t count;
};

// Appends the texts of one record to sample; a memo beyond the budget, or
// cut short by it, leaves the sample less than whole.
void SampleRecord(const char* record, std::uint32_t recno, const std::vector<FieldDescriptor>& fields,
                  MemoFile* memo, const std::string& table_path, MemoBudget* budget, std::string* memo_text,
                  TextSample* sample) {
  for (const FieldDescriptor& f : fields) {
    std::string_view raw(record + 1 + f.offset, static_cast<std::size_t>(f.length));
    if (f.type == FieldType::kCharacter) {
      raw = TrimRight(raw);
      if (raw.empty()) continue;
      sample->text.append(raw.data(), raw.size());
      sample->text += '\n';
      continue;
    }
    if (f.type != FieldType::kMemo) continue;
    const std::uint64_t block = BlockOf(raw);
    if (block == 0) continue;
    if (memo == nullptr || budget->bytes == 0 || budget->count == 0) {
      sample->whole = false;
      continue;
    }
    --budget->count;
    try {
      const ErrorSite site(table_path, f.name, recno);
      if (!memo->ReadPrefix(block, budget->bytes, site, memo_text)) continue;
    } catch (const Error&) {
      continue;
    }
    if (memo_text->size() >= budget->bytes) sample->whole = false;  // perhaps cut short
    sample->text.append(*memo_text);
    sample->text += '\n';
    budget->bytes -= std::min(budget->bytes, memo_text->size());
  }
}

}  // namespace

TextSample SampleText(RecordCache& records, std::uint32_t record_count, std::size_t record_length,
                      const std::vector<FieldDescriptor>& fields, MemoFile* memo, const std::string& table_path,
                      const TextSampleLimits& limits) {
  TextSample sample;
  sample.blocks = 1;
  if (record_count == 0 || record_length == 0) return sample;
  const std::uint64_t fit = limits.record_bytes / record_length + 1;
  std::uint32_t blocks = 1, per_block = record_count;
  if (record_count > fit) {
    sample.whole = false;
    blocks = static_cast<std::uint32_t>(std::max<std::uint64_t>(1, std::min<std::uint64_t>(limits.blocks, fit)));
    per_block = static_cast<std::uint32_t>(std::max<std::uint64_t>(1, fit / blocks));
  }
  // The first block starts the table, the last ends it, the others lie
  // evenly between.
  std::vector<std::uint32_t> recnos;
  recnos.reserve(static_cast<std::size_t>(blocks) * per_block);
  for (std::uint32_t b = 0; b < blocks; ++b) {
    const std::uint64_t first =
        blocks == 1 ? 0 : static_cast<std::uint64_t>(record_count - per_block) * b / (blocks - 1);
    for (std::uint32_t k = 0; k < per_block; ++k) recnos.push_back(static_cast<std::uint32_t>(first + k));
  }
  records.ReadAhead(recnos.data(), recnos.size());
  std::string memo_text;
  for (std::uint32_t b = 0; b < blocks; ++b) {
    MemoBudget budget{limits.memo_bytes / blocks, std::max<std::size_t>(1, limits.memo_count / blocks)};
    for (std::uint32_t k = 0; k < per_block; ++k) {
      const std::size_t slot = static_cast<std::size_t>(b) * per_block + k;
      const char* record = records.Ahead(slot);
      if (record == nullptr) {
        sample.whole = false;  // a record that cannot be read
        continue;
      }
      ++sample.records;
      SampleRecord(record, recnos[slot], fields, memo, table_path, &budget, &memo_text, &sample);
    }
  }
  records.ReleaseAhead();
  sample.blocks = blocks;
  return sample;
}

}  // namespace xbase
