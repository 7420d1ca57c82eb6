#include "platform/afx/bstr_cache.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace afx {
namespace {

char* AllocationOf(char* bstr) { return bstr - kBstrHeader; }

void WriteWord(char* at, std::uint32_t value) { std::memcpy(at, &value, sizeof value); }

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kCacheBlocks = false;
#else
constexpr bool kCacheBlocks = true;
#endif
constexpr std::uint32_t kGrain = 32;   // capacities are rounded up to this
constexpr std::uint32_t kClasses = 8;  // capacities up to 8 * 32 - 1 bytes are cached
constexpr int kPerClass = 8;

// Set when the thread's cache is gone: BSTRs freed by later destructors of
// the thread (static variants at exit) go straight back to the heap.
thread_local bool t_cache_gone = false;

struct BlockCache {
  char* blocks[kClasses][kPerClass] = {};
  int counts[kClasses] = {};
  ~BlockCache() {
    for (std::uint32_t c = 0; c < kClasses; ++c) {
      for (int i = 0; i < counts[c]; ++i) std::free(blocks[c][i]);
    }
    t_cache_gone = true;
  }
};

BlockCache* Cache() {
  if (t_cache_gone) return nullptr;
  thread_local BlockCache cache;
  return &cache;
}

// The size class of a capacity, or kClasses when it is not cached.
std::uint32_t ClassOf(std::uint32_t capacity) {
  return kCacheBlocks ? std::min<std::uint32_t>(capacity / kGrain, kClasses) : kClasses;
}

// The capacity every block of a size class has.
std::uint32_t ClassCapacity(std::uint32_t cls) { return (cls + 1) * kGrain - 1; }

}  // namespace

char* NewBstr(const char* src, std::uint32_t length, std::uint32_t capacity) {
  const std::uint32_t cls = ClassOf(capacity);
  char* block = nullptr;
  if (cls < kClasses) {
    capacity = ClassCapacity(cls);
    BlockCache* cache = Cache();
    if (cache && cache->counts[cls] > 0) block = cache->blocks[cls][--cache->counts[cls]];
  }
  if (!block) block = static_cast<char*>(std::malloc(kBstrHeader + capacity + 1));
  if (!block) return nullptr;
  char* bstr = block + kBstrHeader;
  WriteWord(block + kBstrCapacityAt, capacity);
  if (src) {
    std::memcpy(bstr, src, length);
  } else {
    std::memset(bstr, 0, length);
  }
  SetBstrLength(bstr, length);
  return bstr;
}

void FreeBstr(char* bstr) {
  const std::uint32_t capacity = BstrCapacity(bstr);
  const std::uint32_t cls = ClassOf(capacity);
  if (cls < kClasses && capacity == ClassCapacity(cls)) {
    BlockCache* cache = Cache();
    if (cache && cache->counts[cls] < kPerClass) {
      cache->blocks[cls][cache->counts[cls]++] = AllocationOf(bstr);
      return;
    }
  }
  std::free(AllocationOf(bstr));
}

}  // namespace afx
