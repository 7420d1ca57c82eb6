#include "platform/xbase/record_cache.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>

#include "platform/afx/threads.h"

namespace xbase {

RecordCache::RecordCache(afx::fs::ReadableFile* file, std::uint64_t data_offset,
                         std::size_t record_length, std::uint32_t record_count)
    : file_(file), data_offset_(data_offset), record_length_(record_length),
      record_count_(record_count),
      block_records_(static_cast<std::uint32_t>(std::max<std::size_t>(1, kBlockBytes / record_length))),
      jump_records_(static_cast<std::uint32_t>(std::max<std::size_t>(1, kJumpBytes / record_length))) {}

void RecordCache::FreeBytes::operator()(char* p) const { std::free(p); }

RecordCache::~RecordCache() = default;

void RecordCache::ReadAhead(const std::uint32_t* recnos, std::size_t count, std::size_t room) {
  room = std::max(room, count);
  if (ahead_room_ < count) {
    // The old buffer goes before the new one comes, so that the two are
    // never held at once; the new one is not cleared.
    ahead_.reset();
    ahead_room_ = 0;
    void* p = std::malloc(std::max<std::size_t>(1, room * record_length_));
    if (p == nullptr) throw std::bad_alloc();
    ahead_.reset(static_cast<char*>(p));
    ahead_room_ = room;
  }
  ahead_read_.assign(count, 0);
  OrderAhead(recnos, count);
  PlanSpans(count);
  const std::size_t spans = spans_.size() - 1;
  if (spans < kSharedSpans) {
    ReadSpans(0, spans, &span_);
    return;
  }
  // A large read ahead: the reads shared out among threads, a few at a
  // time, each thread with a span of its own. Each slot is written by one
  // read alone. The system's page faults of a new buffer, which cost as
  // much as reading into it, come on those threads too.
  constexpr std::size_t kSpansAtOnce = 32;
  std::atomic<std::size_t> next{0};
  afx::OnThreads(AheadThreads(), [&](unsigned k) {
    std::string own;
    std::string* span = k == 0 ? &span_ : &own;
    for (std::size_t s = next.fetch_add(kSpansAtOnce); s < spans; s = next.fetch_add(kSpansAtOnce)) {
      ReadSpans(s, std::min(spans, s + kSpansAtOnce), span);
    }
  });
}

unsigned RecordCache::AheadThreads() {
  return afx::UsableThreads(kAheadThreads);
}

void RecordCache::PlanSpans(std::size_t count) {
  spans_.clear();
  std::size_t i = 0;
  while (i < count) {
    const std::uint32_t first = AheadRecno(i);
    if (first >= record_count_) break;
    spans_.push_back(i);
    std::size_t j = i + 1;
    while (j < count && AheadRecno(j) < record_count_ &&
           static_cast<std::uint64_t>(AheadRecno(j) - AheadRecno(j - 1) - 1) * record_length_ <= kAheadGapBytes &&
           static_cast<std::uint64_t>(AheadRecno(j) - first + 1) * record_length_ <= kBlockBytes) {
      ++j;
    }
    i = j;
  }
  spans_.push_back(i);
}

void RecordCache::ReadSpans(std::size_t first_span, std::size_t end_span, std::string* span) {
  std::string error;
  for (std::size_t s = first_span; s < end_span; ++s) {
    const std::size_t begin = spans_[s], end = spans_[s + 1];
    const std::uint32_t first = AheadRecno(begin);
    const std::size_t bytes = static_cast<std::size_t>(AheadRecno(end - 1) - first + 1) * record_length_;
    span->resize(bytes);
    const std::int64_t got =
        file_->ReadAt(data_offset_ + static_cast<std::uint64_t>(first) * record_length_, &(*span)[0], bytes, &error);
    // Only whole records that arrived are kept.
    for (std::size_t k = begin; k < end; ++k) {
      const std::size_t at = static_cast<std::size_t>(AheadRecno(k) - first) * record_length_;
      if (got < 0 || static_cast<std::size_t>(got) < at + record_length_) break;
      const std::size_t slot = static_cast<std::uint32_t>(ahead_order_[k]);
      std::memcpy(ahead_.get() + slot * record_length_, span->data() + at, record_length_);
      ahead_read_[slot] = 1;
    }
  }
}

void RecordCache::ReleaseAhead() {
  ahead_.reset();
  ahead_room_ = 0;
  std::vector<char>().swap(ahead_read_);
  std::vector<std::uint64_t>().swap(ahead_order_);
  std::vector<std::uint64_t>().swap(asked_);
  std::vector<std::uint32_t>().swap(slot_of_);
  std::vector<std::size_t>().swap(spans_);
  std::string().swap(span_);
}

void RecordCache::OrderAhead(const std::uint32_t* recnos, std::size_t count) {
  ahead_order_.resize(count);
  if (count < 4096 || count < record_count_ / 8) {
    for (std::size_t k = 0; k < count; ++k) ahead_order_[k] = std::uint64_t{recnos[k]} << 32 | k;
    std::sort(ahead_order_.begin(), ahead_order_.end());
    return;
  }
  // Many of the file's records: marked in a bit per record and collected in
  // file order, instead of sorted.
  asked_.assign((static_cast<std::size_t>(record_count_) + 63) / 64, 0);
  slot_of_.resize(record_count_);
  std::size_t beyond = 0;  // records past the file's end, which the caller leaves out
  for (std::size_t k = 0; k < count; ++k) {
    const std::uint32_t r = recnos[k];
    if (r >= record_count_) {
      ahead_order_[count - 1 - beyond++] = std::uint64_t{r} << 32 | k;
      continue;
    }
    asked_[r / 64] |= std::uint64_t{1} << (r % 64);
    slot_of_[r] = static_cast<std::uint32_t>(k);
  }
  std::size_t i = 0;
  for (std::size_t w = 0; w < asked_.size(); ++w) {
    for (std::uint64_t bits = asked_[w]; bits != 0; bits &= bits - 1) {
      const std::uint32_t r = static_cast<std::uint32_t>(w * 64 + static_cast<unsigned>(__builtin_ctzll(bits)));
      ahead_order_[i++] = std::uint64_t{r} << 32 | slot_of_[r];
    }
  }
  std::sort(ahead_order_.begin() + static_cast<std::ptrdiff_t>(i), ahead_order_.end());
}

const char* RecordCache::FetchBlock(std::uint32_t recno, std::string* error) {
  std::uint32_t first, count;
  if ((count_ == 0 && recno == 0) || (count_ != 0 && recno == first_ + count_)) {
    // Forward: a scan from the first record, or the step past the block.
    first = recno;
    count = block_records_;
  } else if (recno + 1 == first_) {
    // Backward: a block that ends with recno.
    count = block_records_;
    first = recno + 1 >= count ? recno + 1 - count : 0;
  } else {
    // A jump: a small block that starts half of itself before recno.
    count = jump_records_;
    first = recno >= count / 2 ? recno - count / 2 : 0;
  }
  count = std::min(count, record_count_ - first);
  if (!Load(first, count, error)) return nullptr;
  return block_.data() + static_cast<std::size_t>(recno - first_) * record_length_;
}

bool RecordCache::Load(std::uint32_t first, std::uint32_t count, std::string* error) {
  std::size_t bytes = static_cast<std::size_t>(count) * record_length_;
  block_.resize(bytes);
  count_ = 0;
  std::uint64_t offset = data_offset_ + static_cast<std::uint64_t>(first) * record_length_;
  std::int64_t got = file_->ReadAt(offset, &block_[0], bytes, error);
  if (got < 0) return false;
  if (static_cast<std::size_t>(got) != bytes) {
    *error = "the file is shorter than when it was opened";
    return false;
  }
  first_ = first;
  count_ = count;
  return true;
}

}  // namespace xbase
