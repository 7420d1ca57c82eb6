// The sort of binary keys that ranks a column's distinct texts: keys of any
// length ordered as their bytes, with only 30 of their bytes held at a time.
// The keys are sorted all by their first 15 bytes, then each run that ties
// there by the next 15 (loaded with the first), and so on, so that a
// comparison is one of integers and each key is built again only for the
// rounds after those two that it takes part in; the keys are never all held
// at once.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <numeric>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dao/dao_parallel_sort.h"
#include "platform/afx/threads.h"
#include "platform/dao/dao_uncleared.h"

namespace dao {

// The bytes of a key that one round of the sort compares.
constexpr std::size_t kKeyStep = 15;

// The first eight bytes of a key as one big-endian number (zeros after a
// shorter key), so that most comparisons of keys are one of integers.
inline std::uint64_t KeyPrefix(std::string_view key) {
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

// 15 bytes of a key, from some depth on, as two integers. The last byte
// of `low` says how much of the key is left from that depth (up to 16,
// meaning more than 15): of two keys that tie on the bytes the shorter
// comes first, and only keys that both go on need another round.
struct KeyPart {
  std::uint64_t high, low;

  bool operator<(const KeyPart& o) const { return high != o.high ? high < o.high : low < o.low; }
  bool GoesOn() const { return (low & 0xFF) > kKeyStep; }
  // Loads the bytes of key from depth on.
  void Load(std::string_view key, std::size_t depth) {
    std::string_view part = depth < key.size() ? key.substr(depth) : std::string_view();
    high = KeyPrefix(part);
    low = (KeyPrefix(part.size() > 8 ? part.substr(8) : std::string_view()) & ~std::uint64_t{0xFF}) |
          std::min<std::size_t>(part.size(), kKeyStep + 1);
  }
};

// One key in the sort: 15 of its bytes at a time, and its id.
struct KeyEntry {
  std::uint64_t high, low;  // as KeyPart's
  std::uint32_t id;
  std::uint32_t same;  // the key equals the one before it (only kept repeats)

  bool operator<(const KeyEntry& o) const { return high != o.high ? high < o.high : low < o.low; }
  bool GoesOn() const { return (low & 0xFF) > kKeyStep; }
  // Loads the bytes of key from depth on (and clears same).
  void Load(std::string_view key, std::size_t depth) {
    KeyPart part;
    part.Load(key, depth);
    Take(part);
  }
  // Takes the bytes of part (and clears same).
  void Take(const KeyPart& part) {
    same = 0;
    high = part.high;
    low = part.low;
  }
};

// Not cleared when made: each entry is loaded whole before it is sorted.
using KeyEntries = std::vector<KeyEntry, Uncleared<KeyEntry>>;

// Entries [begin, end) of a sort that tie on the bytes before depth.
struct KeyRun {
  std::size_t begin, end, depth;
};

// The runs of run, sorted on its round's bytes, that tie there and go on
// (into *out, at the next depth); the rest of each tie is marked same.
void KeyTies(KeyEntries* entries, const KeyRun& run, std::vector<KeyRun>* out);

// Asks for the memory at p to be brought into the cache.
inline void FetchToCache(const void* p) {
#if defined(__GNUC__)
  __builtin_prefetch(p);
#endif
}

namespace key_sort_internal {

// Runs of at most this many keys that tie on a round's bytes are sorted by
// the rest of their keys in one go.
constexpr std::size_t kSmallRun = 16;

// How many entries on what a key is built from is fetched, while one is
// built: where the value is at twice this, the value at this.
constexpr std::size_t kAhead = 8;

// The rounds after the first of one thread, with the room they reuse.
template <typename Second, typename AppendKey, typename Prefetch>
class RunSorter {
 public:
  RunSorter(KeyEntries* entries, const Second& second, const AppendKey& append_key, const Prefetch& prefetch)
      : entries_(*entries), second_(second), append_key_(append_key), prefetch_(prefetch) {}

  // Sorts run, which ties on the first round's bytes, and each run that
  // ties after it, by the rest of their keys.
  void Sort(const KeyRun& first) {
    SortSecond(first);
    while (!runs_.empty()) {
      const KeyRun run = runs_.back();
      runs_.pop_back();
      if (run.end - run.begin <= kSmallRun) {
        SortSmall(run);
      } else {
        SortRound(run);
      }
    }
  }

 private:
  // The second round, from the bytes loaded with the first.
  void SortSecond(const KeyRun& run) {
    for (std::size_t i = run.begin; i < run.end; ++i) {
      if (i + kAhead < run.end) FetchToCache(&second_(entries_[i + kAhead].id));
      entries_[i].Take(second_(entries_[i].id));
    }
    std::sort(entries_.begin() + run.begin, entries_.begin() + run.end);
    KeyTies(&entries_, run, &runs_);
  }

  void Fetch(const KeyRun& run, std::size_t i) const {
    if (i + 2 * kAhead < run.end) FetchToCache(prefetch_(entries_[i + 2 * kAhead].id, 0));
    if (i + kAhead < run.end) FetchToCache(prefetch_(entries_[i + kAhead].id, 1));
  }

  // One round: the run's keys loaded from its depth, sorted there, and the
  // runs that still tie kept for the next.
  void SortRound(const KeyRun& run) {
    for (std::size_t i = run.begin; i < run.end; ++i) {
      Fetch(run, i);
      key_.clear();
      append_key_(entries_[i].id, &key_);
      entries_[i].Load(key_, run.depth);
    }
    std::sort(entries_.begin() + run.begin, entries_.begin() + run.end);
    KeyTies(&entries_, run, &runs_);
  }

  // A few keys: built whole once and sorted by the rest of their bytes at
  // once.
  void SortSmall(const KeyRun& run) {
    const std::size_t n = run.end - run.begin;
    keys_.clear();
    ends_.assign(1, 0);
    for (std::size_t i = run.begin; i < run.end; ++i) {
      Fetch(run, i);
      append_key_(entries_[i].id, &keys_);
      ends_.push_back(keys_.size());
    }
    const auto rest = [&](std::uint32_t i) {
      const std::size_t from = std::min(ends_[i] + run.depth, ends_[i + 1]);
      return std::string_view(keys_).substr(from, ends_[i + 1] - from);
    };
    order_.resize(n);
    std::iota(order_.begin(), order_.end(), 0u);
    std::sort(order_.begin(), order_.end(), [&](std::uint32_t a, std::uint32_t b) { return rest(a) < rest(b); });
    sorted_.assign(entries_.begin() + run.begin, entries_.begin() + run.end);
    for (std::size_t i = 0; i < n; ++i) {
      KeyEntry& e = entries_[run.begin + i];
      e = sorted_[order_[i]];
      e.same = i > 0 && rest(order_[i]) == rest(order_[i - 1]) ? 1 : 0;
    }
  }

  KeyEntries& entries_;
  const Second& second_;
  const AppendKey& append_key_;
  const Prefetch& prefetch_;
  std::vector<KeyRun> runs_;
  std::string key_;                   // one key, for a round
  std::string keys_;                  // the keys of a small run, one after another
  std::vector<std::size_t> ends_;     // where each of them ends in keys_
  std::vector<std::uint32_t> order_;  // a small run's entries, sorted
  std::vector<KeyEntry> sorted_;
};

}  // namespace key_sort_internal

// Sorts entries, loaded at depth 0, by their whole keys, and marks the
// entries whose key equals the one before. second(id) is the KeyPart of
// the key of an id loaded at depth kKeyStep (read for the keys that tie on
// their first bytes, the round after the first, so that it does not build
// keys again). append_key(id, out) appends the key of an id to *out: the
// keys are built again where a later round needs them, never kept for all
// at once. The first round sorts on several threads; the runs that tie
// after it are shared out among them.
//
// The entries of a run come from values all over the table: while one key
// is built, what those 16 and 8 entries on are built from is fetched
// (prefetch(id, 0) is where to find the value, prefetch(id, 1) the value),
// so that building their keys does not wait on memory.
template <typename Second, typename AppendKey, typename Prefetch>
void SortKeyEntries(KeyEntries* entries, const Second& second, const AppendKey& append_key, const Prefetch& prefetch) {
  ParallelSort(entries->begin(), entries->end(), SortDepth(entries->size()));
  std::vector<KeyRun> first_ties;
  KeyTies(entries, KeyRun{0, entries->size(), 0}, &first_ties);
  std::atomic<std::size_t> next{0};
  afx::OnThreads(SortThreads(entries->size()), [&](unsigned) {
    key_sort_internal::RunSorter<Second, AppendKey, Prefetch> sorter(entries, second, append_key, prefetch);
    for (std::size_t k = next++; k < first_ties.size(); k = next++) sorter.Sort(first_ties[k]);
  });
}

}  // namespace dao
