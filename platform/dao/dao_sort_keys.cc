#include "platform/dao/dao_sort_keys.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <exception>
#include <functional>
#include <mutex>
#include <numeric>
#include <stdexcept>
#include <system_error>
#include <thread>

#include "platform/dao/sql_collation.h"
#include "platform/xbase/text_room.h"

namespace dao {
namespace {

// The bytes of a key that one round of ranking compares.
constexpr std::size_t kStep = 15;

// Runs of at most this many keys that tie on a round's bytes are sorted by
// the rest of their keys in one go.
constexpr std::size_t kSmallRun = 16;

// The most room reserved up front for a column's values, in bytes.
constexpr std::size_t kReservedArena = 256 * 1024 * 1024;

// After this many values a column whose values nearly all differ stops
// looking them up.
constexpr std::uint64_t kSampleCalls = 4096;

// A key that orders as the number does: the sign bit flipped for positive
// values, every bit for negative ones; -0 as 0. Never 0 (that would be a NaN
// with every bit set, which no value is), so 0 stays free for Null.
std::uint64_t NumberKey(double v) {
  if (v == 0) v = 0;
  std::uint64_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  return (bits >> 63) != 0 ? ~bits : bits | (std::uint64_t{1} << 63);
}

// The first eight bytes of a key as one big-endian number (zeros after a
// shorter key), so that most comparisons of keys are one of integers.
std::uint64_t Prefix(std::string_view key) {
  unsigned char bytes[8] = {};
  if (!key.empty()) std::memcpy(bytes, key.data(), std::min<std::size_t>(8, key.size()));
  std::uint64_t p;
  std::memcpy(&p, bytes, sizeof p);
#if defined(__GNUC__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
  return __builtin_bswap64(p);
#else
  p = 0;
  for (unsigned char b : bytes) p = p << 8 | b;
  return p;
#endif
}

}  // namespace

std::size_t ReservedRows(std::uint32_t expected_rows) {
  return std::min<std::uint32_t>(expected_rows, std::uint32_t{1} << 24);
}

namespace {

// *order stably sorted by rank[row] of each row in it (each below `ranks`),
// through *scratch (which it swaps with *order; its old content is lost).
void CountingSort(std::vector<std::uint32_t>* order, std::vector<std::uint32_t>* scratch,
                  const std::vector<std::uint32_t>& rank, std::uint32_t ranks) {
  std::vector<std::uint32_t> start(static_cast<std::size_t>(ranks) + 1, 0);
  for (std::uint32_t row : *order) ++start[rank[row] + 1];
  std::partial_sum(start.begin(), start.end(), start.begin());
  scratch->resize(order->size());
  std::vector<std::uint32_t>& sorted = *scratch;
  for (std::uint32_t row : *order) sorted[start[rank[row]]++] = row;
  order->swap(*scratch);
}

// Runs work(0) .. work(n - 1) at once, on the caller's thread and n - 1
// more (fewer when no more can be started), and rethrows the first
// exception any of them threw once all have ended.
void OnThreads(unsigned n, const std::function<void(unsigned)>& work) {
  std::exception_ptr error;
  std::mutex error_mutex;
  auto guarded = [&](unsigned k) {
    try {
      work(k);
    } catch (...) {
      std::lock_guard<std::mutex> lock(error_mutex);
      if (!error) error = std::current_exception();
    }
  };
  std::vector<std::thread> threads;
  unsigned started = 1;
  for (; started < n; ++started) {
    try {
      threads.emplace_back(guarded, started);
    } catch (const std::system_error&) {
      break;
    }
  }
  for (unsigned k = started; k < n; ++k) guarded(k);  // those that got no thread of their own
  guarded(0);
  for (std::thread& t : threads) t.join();
  if (error) std::rethrow_exception(error);
}

// The threads a sort of `count` items spreads over: one for small sorts.
unsigned SortThreads(std::size_t count) {
  if (count < 65536) return 1;
  return std::max(1u, std::min(8u, std::thread::hardware_concurrency()));
}

// The depth of ParallelSort that uses SortThreads(count) threads.
int SortDepth(std::size_t count) {
  int depth = 0;
  while ((1u << depth) < SortThreads(count)) ++depth;
  return depth;
}

// std::sort of [begin, end) on up to 2^depth threads: a partition around a
// median of three, then both sides at once.
template <typename It>
void ParallelSort(It begin, It end, int depth) {
  if (depth <= 0 || end - begin < 65536) {
    std::sort(begin, end);
    return;
  }
  using T = typename std::iterator_traits<It>::value_type;
  const T a = *begin, b = *(begin + (end - begin) / 2), c = *(end - 1);
  const T pivot = a < b ? (b < c ? b : (a < c ? c : a)) : (a < c ? a : (b < c ? c : b));
  It less_end = std::partition(begin, end, [&](const T& x) { return x < pivot; });
  It equal_end = std::partition(less_end, end, [&](const T& x) { return !(pivot < x); });
  OnThreads(2, [&](unsigned k) {
    if (k == 0) {
      ParallelSort(begin, less_end, depth - 1);
    } else {
      ParallelSort(equal_end, end, depth - 1);
    }
  });
}

// One key in the sort of keys: 15 of its bytes at a time. The keys are
// sorted all by their first 15 bytes, then each run that ties there by the
// next 15, and so on, so that a comparison is one of integers and each key
// is read once per round it takes part in. The last byte of `low` says how
// much of the key is left after those bytes (up to 16, meaning more than
// 15): of two keys that tie on the bytes the shorter comes first, and only
// keys that both go on need another round.
struct KeyEntry {
  std::uint64_t high, low;
  std::uint32_t id;
  std::uint32_t same;  // the key equals the one before it (only kept repeats)

  bool operator<(const KeyEntry& o) const { return high != o.high ? high < o.high : low < o.low; }
  bool GoesOn() const { return (low & 0xFF) > kStep; }
  // Loads the bytes of key from depth on (and clears same).
  void Load(std::string_view key, std::size_t depth) {
    same = 0;
    std::string_view part = depth < key.size() ? key.substr(depth) : std::string_view();
    high = Prefix(part);
    low = (Prefix(part.size() > 8 ? part.substr(8) : std::string_view()) & ~std::uint64_t{0xFF}) |
          std::min<std::size_t>(part.size(), kStep + 1);
  }
};

// Asks for the memory at p to be brought into the cache.
inline void FetchToCache(const void* p) {
#if defined(__GNUC__)
  __builtin_prefetch(p);
#endif
}

// An allocator whose elements are left as they are made (default-initialised):
// a large vector of them is not cleared before it is filled.
template <typename T>
struct Uncleared : std::allocator<T> {
  template <typename U>
  struct rebind {
    using other = Uncleared<U>;
  };
  Uncleared() = default;
  template <typename U>
  Uncleared(const Uncleared<U>&) {}
  template <typename U>
  void construct(U* p) {
    ::new (static_cast<void*>(p)) U;
  }
  template <typename U, typename... Args>
  void construct(U* p, Args&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }
};

using KeyEntries = std::vector<KeyEntry, Uncleared<KeyEntry>>;

// Sorts entries, loaded at depth 0, by their whole keys, and marks the
// entries whose key equals the one before. append_key(id, out) appends the
// key of an id to *out: the keys are built again where a round needs them,
// never kept for all at once. The first round sorts on several threads; the
// runs that tie after it are shared out among them.
//
// The entries of a run come from values all over the table: while one key
// is built, what those 16 and 8 entries on are built from is fetched
// (prefetch(id, 0) is where to find the value, prefetch(id, 1) the value),
// so that building their keys does not wait on memory.
template <typename AppendKey, typename Prefetch>
void SortKeyEntries(KeyEntries* all, const AppendKey& append_key, const Prefetch& prefetch) {
  KeyEntries& entries = *all;
  ParallelSort(entries.begin(), entries.end(), SortDepth(entries.size()));
  struct Run {
    std::size_t begin, end, depth;
  };
  auto ties = [&entries](const Run& run, std::vector<Run>* out) {
    for (std::size_t i = run.begin; i < run.end;) {
      std::size_t j = i + 1;
      while (j < run.end && !(entries[i] < entries[j])) ++j;
      if (j - i > 1 && entries[i].GoesOn()) {
        out->push_back(Run{i, j, run.depth + kStep});
      } else {
        for (std::size_t k = i + 1; k < j; ++k) entries[k].same = 1;
      }
      i = j;
    }
  };
  std::vector<Run> first_ties;
  ties(Run{0, entries.size(), 0}, &first_ties);
  constexpr std::size_t kAhead = 8;
  std::atomic<std::size_t> next{0};
  OnThreads(SortThreads(entries.size()), [&](unsigned) {
    std::vector<Run> runs;
    std::string key;                   // one key, for a round
    std::string keys;                  // the keys of a small run, one after another
    std::vector<std::size_t> ends;     // where each of them ends in keys
    std::vector<std::uint32_t> order;  // a small run's entries, sorted
    std::vector<KeyEntry> sorted;
    for (std::size_t k = next++; k < first_ties.size(); k = next++) {
      runs.push_back(first_ties[k]);
      while (!runs.empty()) {
        const Run run = runs.back();
        runs.pop_back();
        const std::size_t n = run.end - run.begin;
        if (n <= kSmallRun) {
          // A few keys: built whole once and sorted by the rest of their
          // bytes at once.
          keys.clear();
          ends.assign(1, 0);
          for (std::size_t i = run.begin; i < run.end; ++i) {
            if (i + 2 * kAhead < run.end) FetchToCache(prefetch(entries[i + 2 * kAhead].id, 0));
            if (i + kAhead < run.end) FetchToCache(prefetch(entries[i + kAhead].id, 1));
            append_key(entries[i].id, &keys);
            ends.push_back(keys.size());
          }
          const auto rest = [&](std::uint32_t i) {
            const std::size_t from = std::min(ends[i] + run.depth, ends[i + 1]);
            return std::string_view(keys).substr(from, ends[i + 1] - from);
          };
          order.resize(n);
          std::iota(order.begin(), order.end(), 0u);
          std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) { return rest(a) < rest(b); });
          sorted.assign(entries.begin() + run.begin, entries.begin() + run.end);
          for (std::size_t i = 0; i < n; ++i) {
            KeyEntry& e = entries[run.begin + i];
            e = sorted[order[i]];
            e.same = i > 0 && rest(order[i]) == rest(order[i - 1]) ? 1 : 0;
          }
          continue;
        }
        for (std::size_t i = run.begin; i < run.end; ++i) {
          if (i + 2 * kAhead < run.end) FetchToCache(prefetch(entries[i + 2 * kAhead].id, 0));
          if (i + kAhead < run.end) FetchToCache(prefetch(entries[i + kAhead].id, 1));
          key.clear();
          append_key(entries[i].id, &key);
          entries[i].Load(key, run.depth);
        }
        std::sort(entries.begin() + run.begin, entries.begin() + run.end);
        ties(run, &runs);
      }
    }
  });
}

// The dense ranks of number keys (0 .. *ranks - 1) when they hold few
// distinct values (dates, flags, amounts that repeat): each looked up in a
// small table, and only the distinct ones sorted. False, when more than an
// eighth of the rows differ, for ManyNumberRanks to do.
bool FewNumberRanks(const std::vector<std::uint64_t>& keys, std::vector<std::uint32_t>* rank,
                    std::uint32_t* ranks) {
  const std::size_t limit = keys.size() / 8 + 64;
  if (keys.size() >= 16 * kSampleCalls) {
    // The first values, sorted, tell a column of values that nearly all
    // differ without filling the table to its limit first.
    std::vector<std::uint64_t> sample(keys.begin(), keys.begin() + kSampleCalls);
    std::sort(sample.begin(), sample.end());
    if (static_cast<std::size_t>(std::unique(sample.begin(), sample.end()) - sample.begin()) >= kSampleCalls * 9 / 10) {
      return false;
    }
  }
  int shift = 64 - 7;
  while ((std::size_t{1} << (64 - shift)) < 2 * limit) --shift;
  const std::size_t mask = (std::size_t{1} << (64 - shift)) - 1;
  std::vector<std::uint32_t> slots(mask + 1, 0);  // an id (1-based), 0 when free
  std::vector<std::uint64_t> values;             // per id - 1
  rank->resize(keys.size());
  for (std::size_t row = 0; row < keys.size(); ++row) {
    const std::uint64_t key = keys[row];
    std::size_t i = static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> shift);
    while (slots[i] != 0 && values[slots[i] - 1] != key) i = (i + 1) & mask;
    if (slots[i] == 0) {
      if (values.size() == limit) return false;
      values.push_back(key);
      slots[i] = static_cast<std::uint32_t>(values.size());
    }
    (*rank)[row] = slots[i];
  }
  std::vector<std::uint32_t> by_value(values.size());
  std::iota(by_value.begin(), by_value.end(), 0u);
  std::sort(by_value.begin(), by_value.end(), [&](std::uint32_t a, std::uint32_t b) { return values[a] < values[b]; });
  std::vector<std::uint32_t> dense(values.size() + 1, 0);
  for (std::uint32_t r = 0; r < by_value.size(); ++r) dense[by_value[r] + 1] = r;
  for (std::uint32_t& r : *rank) r = dense[r];
  *ranks = static_cast<std::uint32_t>(values.size());
  return true;
}

// The dense ranks of number keys of many distinct values: the rows sorted by
// key on several threads.
void ManyNumberRanks(const std::vector<std::uint64_t>& keys, std::vector<std::uint32_t>* rank, std::uint32_t* ranks) {
  std::vector<std::pair<std::uint64_t, std::uint32_t>> by_key(keys.size());
  for (std::uint32_t row = 0; row < by_key.size(); ++row) by_key[row] = {keys[row], row};
  ParallelSort(by_key.begin(), by_key.end(), SortDepth(by_key.size()));
  rank->resize(by_key.size());
  std::uint32_t next = 0;
  for (std::size_t i = 0; i < by_key.size(); ++i) {
    if (i > 0 && by_key[i].first != by_key[i - 1].first) ++next;
    (*rank)[by_key[i].second] = next;
  }
  *ranks = by_key.empty() ? 0 : next + 1;
}

}  // namespace

void SortKeys::Distinct::Sample() {
  if (dedupe_ && ++calls_ == kSampleCalls && size() >= kSampleCalls * 9 / 10) {
    // Nearly every value differs: looking them up costs more than keeping
    // the few repeats, which ranking then finds equal.
    dedupe_ = false;
    std::vector<std::uint32_t>().swap(slots_);
    std::vector<std::uint32_t>().swap(hashes_);
    DropStored();
    // Room for the values to come, at the size of those so far (address
    // space only, until they fill it), so that they are not copied as the
    // arena grows.
    const std::size_t rows = ReservedRows(expected_rows_);
    ends_.reserve(rows + 1);
    arena_.reserve(std::min<std::size_t>(arena_.size() / size() * rows * 5 / 4, kReservedArena));
  }
}

std::uint32_t SortKeys::Distinct::Id(xbase::ValueKind kind, const std::string& bytes) {
  const char mark = kind == xbase::ValueKind::kText ? kTextMark : kBinaryMark;
  Sample();
  if (!dedupe_) return Append(mark, bytes, 0);
  const std::uint32_t hash = static_cast<std::uint32_t>(std::hash<std::string_view>()(bytes)) ^ mark;
  if ((hashes_.size() + 1) * 2 > slots_.size()) Grow();
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
    const std::uint32_t id = slots_[i];
    if (id == 0) return slots_[i] = Append(mark, bytes, hash);
    if (hashes_[id - 1] == hash) {
      const std::string_view value = Value(id);
      if (value.size() == bytes.size() + 1 && value[0] == mark && value.substr(1) == bytes) return id;
    }
  }
}

namespace {

// Room to decode a text field into: a buffer of its own for the usual
// field (a string's room would be cleared first), then appended to a string.
class TextBuffer final : public xbase::TextRoom {
 public:
  char* Room(std::size_t capacity) override {
    if (capacity <= sizeof buffer_) return used_ = buffer_;
    large_.resize(capacity);
    return used_ = &large_[0];
  }
  // Appends the text decoded, `length` bytes, to *out.
  void AppendTo(std::size_t length, std::string* out) const {
    if (length > 0) out->append(used_, length);
  }

 private:
  char buffer_[3 * 254 + 8];
  std::string large_;
  char* used_ = buffer_;
};

// A hash of a text field's stored bytes, eight at a time.
std::uint32_t StoredHash(std::string_view stored) {
  std::uint64_t h = stored.size();
  std::size_t i = 0;
  for (; i + 8 <= stored.size(); i += 8) {
    std::uint64_t word;
    std::memcpy(&word, stored.data() + i, 8);
    h = (h ^ word) * 0x9E3779B97F4A7C15ull;
    h ^= h >> 29;
  }
  if (i < stored.size()) {
    std::uint64_t word = 0;
    std::memcpy(&word, stored.data() + i, stored.size() - i);
    h = (h ^ word) * 0x9E3779B97F4A7C15ull;
  }
  h ^= h >> 32;
  h *= 0xD6E8FEB86659FD93ull;
  h ^= h >> 32;
  return static_cast<std::uint32_t>(h);
}

// Distinct stored bytes of a text field kept to find repeats by, at most.
constexpr std::size_t kStoredBytes = 4 * 1024 * 1024;

// The open-addressed tables of values seen: a slot holds an entry's number
// (1-based) or 0 when free, and an entry sits at the first free slot from
// its hash on. Places entry k of that hash.
void PlaceInSlots(std::vector<std::uint32_t>* slots, std::uint32_t hash, std::uint32_t k) {
  const std::size_t mask = slots->size() - 1;
  std::size_t i = hash & mask;
  while ((*slots)[i] != 0) i = (i + 1) & mask;
  (*slots)[i] = k;
}

// Slots, `size` of them (a power of two), holding entries 1 .. hashes.size().
std::vector<std::uint32_t> SlotsOf(const std::vector<std::uint32_t>& hashes, std::size_t size) {
  std::vector<std::uint32_t> slots(size, 0);
  for (std::uint32_t k = 1; k <= hashes.size(); ++k) PlaceInSlots(&slots, hashes[k - 1], k);
  return slots;
}

}  // namespace

std::uint32_t SortKeys::Distinct::IdOfText(const xbase::Table& table, int field) {
  if (dedupe_ && by_stored_) {
    // A text field's value depends on its stored bytes alone: a repeat of
    // them is a repeat of the value, found without decoding it.
    const std::string_view stored = table.RawField(field);
    if (last_id_ != 0 && stored == last_stored_) {
      // The bytes of the row before: its value, without a look-up.
      const std::uint32_t id = last_id_;
      Sample();  // may stop the look-ups, and forget the row before
      return id;
    }
    const std::uint32_t hash = StoredHash(stored);
    std::uint32_t id = StoredId(stored, hash);
    if (id != 0) {
      Sample();
    } else {
      std::string text;
      TextBuffer room;
      room.AppendTo(table.ReadText(field, &room), &text);
      id = Id(xbase::ValueKind::kText, text);
      if (!dedupe_ || !by_stored_) return id;
      AddStored(stored, hash, id);
    }
    last_stored_.assign(stored);
    last_id_ = id;
    return id;
  }
  TextBuffer room;
  const std::size_t length = table.ReadText(field, &room);
  if (dedupe_) {
    std::string text;
    room.AppendTo(length, &text);
    return Id(xbase::ValueKind::kText, text);
  }
  // Every value kept.
  arena_.push_back(kTextMark);
  room.AppendTo(length, &arena_);
  ends_.push_back(arena_.size());
  return size();
}

std::uint32_t SortKeys::Distinct::StoredId(std::string_view stored, std::uint32_t hash) const {
  if (stored_slots_.empty()) return 0;
  const std::size_t mask = stored_slots_.size() - 1;
  for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
    const std::uint32_t k = stored_slots_[i];
    if (k == 0) return 0;
    if (stored_hashes_[k - 1] == hash &&
        std::string_view(stored_).substr(stored_ends_[k - 1], stored_ends_[k] - stored_ends_[k - 1]) == stored) {
      return stored_ids_[k - 1];
    }
  }
}

void SortKeys::Distinct::AddStored(std::string_view stored, std::uint32_t hash, std::uint32_t id) {
  if (stored_.size() + stored.size() > kStoredBytes) {
    // Too many distinct values to keep their stored bytes as well: they
    // are decoded and looked up by value from here on.
    DropStored();
    return;
  }
  if ((stored_ids_.size() + 1) * 2 > stored_slots_.size()) {
    stored_slots_ = SlotsOf(stored_hashes_, std::max<std::size_t>(64, stored_slots_.size() * 2));
  }
  stored_.append(stored);
  stored_ends_.push_back(stored_.size());
  stored_ids_.push_back(id);
  stored_hashes_.push_back(hash);
  PlaceInSlots(&stored_slots_, hash, static_cast<std::uint32_t>(stored_ids_.size()));
}

void SortKeys::Distinct::DropStored() {
  by_stored_ = false;
  last_id_ = 0;
  std::string().swap(last_stored_);
  std::string().swap(stored_);
  std::vector<std::uint64_t>{0}.swap(stored_ends_);
  std::vector<std::uint32_t>().swap(stored_ids_);
  std::vector<std::uint32_t>().swap(stored_hashes_);
  std::vector<std::uint32_t>().swap(stored_slots_);
}

std::uint32_t SortKeys::Distinct::Append(char mark, const std::string& bytes, std::uint32_t hash) {
  arena_.push_back(mark);
  arena_.append(bytes);
  ends_.push_back(arena_.size());
  if (dedupe_) hashes_.push_back(hash);
  return size();
}

void SortKeys::Distinct::AppendKey(std::uint32_t id, std::string* out) const {
  // Texts before binary values, each kind in its own order.
  const std::string_view value = Value(id);
  out->push_back(value[0]);
  if (value[0] == kTextMark) {
    sql::AppendSortKey(value.substr(1), out);
  } else {
    out->append(value.substr(1));
  }
}

void SortKeys::Distinct::Reserve(std::uint32_t values) {
  expected_rows_ = values;
  // At most half full, for no more values up front than the sample that
  // decides whether they are looked up at all.
  std::size_t slots = 64;
  while (slots < 2 * static_cast<std::size_t>(std::min<std::uint64_t>(values, kSampleCalls))) slots *= 2;
  if (slots > slots_.size()) slots_ = SlotsOf(hashes_, slots);
}

void SortKeys::Distinct::Grow() { slots_ = SlotsOf(hashes_, std::max<std::size_t>(64, slots_.size() * 2)); }

std::vector<std::uint32_t> SortKeys::Distinct::Ranks() {
  const std::uint32_t count = size();
  std::vector<std::uint32_t>().swap(slots_);
  std::vector<std::uint32_t>().swap(hashes_);
  DropStored();
  dedupe_ = false;
  // The first bytes of each value's key, built on several threads, a block
  // of values at a time.
  // Not cleared: each is loaded whole below, on the thread that loads it.
  std::vector<KeyEntry, Uncleared<KeyEntry>> entries(count);
  constexpr std::uint32_t kBlock = 4096;
  std::atomic<std::uint32_t> next_block{0};
  OnThreads(SortThreads(count), [&](unsigned) {
    std::string key;
    for (std::uint32_t first = next_block++ * kBlock; first < count; first = next_block++ * kBlock) {
      for (std::uint32_t id = first + 1; id <= std::min(count, first + kBlock); ++id) {
        key.clear();
        AppendKey(id, &key);
        entries[id - 1].id = id;
        entries[id - 1].Load(key, 0);
      }
    }
  });
  SortKeyEntries(
      &entries, [this](std::uint32_t id, std::string* out) { AppendKey(id, out); },
      [this](std::uint32_t id, int what) -> const void* {
        return what == 0 ? static_cast<const void*>(&ends_[id - 1]) : arena_.data() + ends_[id - 1];
      });
  std::vector<std::uint32_t> rank(static_cast<std::size_t>(count) + 1, 0);
  std::uint32_t r = 0;
  for (const KeyEntry& e : entries) rank[e.id] = e.same ? r : ++r;
  std::string().swap(arena_);
  std::vector<std::uint64_t>{0}.swap(ends_);
  return rank;
}

SortKeys::SortKeys(std::vector<int> fields, const std::vector<sql::OrderItem>& items,
                   std::uint32_t expected_rows, const xbase::Table* table)
    : table_(table), expected_rows_(expected_rows) {
  columns_.resize(fields.size());
  for (size_t k = 0; k < fields.size(); ++k) {
    columns_[k].field = fields[k];
    columns_[k].descending = items[k].descending;
    columns_[k].character =
        table != nullptr && table->fields().at(static_cast<std::size_t>(fields[k])).type == xbase::FieldType::kCharacter;
    // Room for the expected rows' keys up front (address space only, until
    // the keys fill it), so that the keys are never copied as they grow.
    columns_[k].keys.reserve(ReservedRows(expected_rows_));
  }
}

void SortKeys::StartTexts(Column& c) {
  if (std::any_of(c.keys.begin(), c.keys.end(), [](std::uint64_t k) { return k != 0; })) {
    throw std::logic_error("SortKeys: a column of numbers met a text");
  }
  c.texts = true;
  c.distinct.Reserve(expected_rows_);
  const std::size_t nulls = c.keys.size();
  std::vector<std::uint64_t>().swap(c.keys);
  c.ids.reserve(std::max<std::size_t>(nulls, ReservedRows(expected_rows_)));
  c.ids.assign(nulls, 0);
}

void SortKeys::AddText(Column& c) {
  if (!c.texts) StartTexts(c);
  c.ids.push_back(c.distinct.IdOfText(*table_, c.field));
}

void SortKeys::Add(const sql::Row& row) {
  for (Column& c : columns_) {
    if (c.character) {
      AddText(c);
      continue;
    }
    const xbase::Value& v = row.Get(c.field);
    std::uint64_t key = 0;
    switch (v.kind) {
      case xbase::ValueKind::kNull:
        if (c.texts) {
          c.ids.push_back(0);
        } else {
          c.keys.push_back(0);
        }
        continue;
      case xbase::ValueKind::kText:
      case xbase::ValueKind::kBinary:
        if (!c.texts) StartTexts(c);
        c.ids.push_back(c.distinct.Id(v.kind, v.bytes));
        continue;
      case xbase::ValueKind::kNumber: key = NumberKey(v.number); break;
      case xbase::ValueKind::kDate: key = NumberKey(v.date); break;
      case xbase::ValueKind::kLogical: key = NumberKey(v.logical ? 1 : 0); break;
    }
    if (c.texts) throw std::logic_error("SortKeys: a column of texts met a number");
    c.keys.push_back(key);
  }
  ++rows_;
}

std::vector<std::uint32_t> SortKeys::Ranks(Column& c, std::uint32_t* ranks) {
  std::vector<std::uint32_t> rank;
  if (c.texts) {
    const std::vector<std::uint32_t> of_id = c.distinct.Ranks();  // 0 (Null) stays 0
    rank.swap(c.ids);
    for (std::uint32_t& r : rank) r = of_id[r];
    *ranks = static_cast<std::uint32_t>(of_id.size());
  } else {
    if (!FewNumberRanks(c.keys, &rank, ranks)) ManyNumberRanks(c.keys, &rank, ranks);
    std::vector<std::uint64_t>().swap(c.keys);
  }
  if (c.descending) {
    for (std::uint32_t& r : rank) r = *ranks - 1 - r;
  }
  return rank;
}

std::vector<std::uint32_t> SortKeys::Order() {
  std::vector<std::uint32_t> order(rows_);
  std::iota(order.begin(), order.end(), 0u);
  std::vector<std::uint32_t> scratch;  // the other half of each counting sort
  for (std::size_t k = columns_.size(); k-- > 0;) {
    std::uint32_t ranks = 0;
    const std::vector<std::uint32_t> rank = Ranks(columns_[k], &ranks);
    CountingSort(&order, &scratch, rank, ranks);
  }
  return order;
}

}  // namespace dao
