/*
 * Gathers raw bytes from a table's records as evidence for guessing its code page. One pass takes
 * character fields straight from each record and follows memo pointers into the memo file. Budgets
 * on records, memos and high bytes end the work early, and failed reads shorten the sample instead
 * of raising an error.
 */
#include "platform/xbase/text_sample.h"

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

std::size_t HighBytes(std::string_view s) {
  std::size_t n = 0;
  for (char c : s) n += static_cast<unsigned char>(c) >= 0x80;
  return n;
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

}  // namespace

std::string SampleText(RecordCache& records, std::uint32_t record_count, std::size_t record_length,
                       const std::vector<FieldDescriptor>& fields, MemoFile* memo,
                       const std::string& table_path, const TextSampleLimits& limits) {
  std::string sample;
  std::string memo_text;
  std::size_t high = 0, memo_bytes = 0, memos = 0;
  // The added 1 lets a record longer than the budget still be sampled; 100-byte records under the
  // default 524288 give 5243.
  std::size_t max_records = record_length == 0 ? 0 : limits.record_bytes / record_length + 1;
  for (std::uint32_t r = 0; r < record_count && r < max_records && high < limits.high_bytes; ++r) {
    std::string error;
    const char* record = records.Fetch(r, &error);
    if (record == nullptr) break;
    for (const FieldDescriptor& f : fields) {
      // The 1 steps over the deletion flag, which is not tested, so deleted records are sampled
      // too.
      std::string_view raw(record + 1 + f.offset, static_cast<std::size_t>(f.length));
      if (f.type == FieldType::kCharacter) {
        raw = TrimRight(raw);
        if (raw.empty()) continue;
        sample.append(raw.data(), raw.size());
        sample += '\n';
        high += HighBytes(raw);
      } else if (f.type == FieldType::kMemo && memo != nullptr && memo_bytes < limits.memo_bytes &&
                 memos < limits.memo_count) {
        std::uint64_t block = BlockOf(raw);
        if (block == 0) continue;
        // Counted before the read, so memos that fail or are turned down also use up the limit.
        ++memos;
        try {
          const ErrorSite site(table_path, f.name, r);
          if (!memo->ReadPrefix(block, limits.memo_bytes - memo_bytes, site, &memo_text)) continue;
        } catch (const Error&) {
          continue;
        }
        std::string_view text(memo_text);
        sample.append(text.data(), text.size());
        sample += '\n';
        memo_bytes += text.size();
        high += HighBytes(text);
      }
    }
  }
  return sample;
}

}  // namespace xbase
