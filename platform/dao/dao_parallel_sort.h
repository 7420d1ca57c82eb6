// std::sort spread over threads for the large sorts of the sort keys: a
// partition around a median of three, then both sides at once, down to a
// depth that uses the threads a sort of that size is given.
#pragma once

#include <algorithm>
#include <cstddef>
#include <iterator>

#include "platform/afx/threads.h"

namespace dao {

// The threads a sort of `count` items spreads over: one for small sorts.
unsigned SortThreads(std::size_t count);

// The depth of ParallelSort that uses SortThreads(count) threads.
int SortDepth(std::size_t count);

// std::sort of [begin, end) on up to 2^depth threads. Not stable.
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
  afx::OnThreads(2, [&](unsigned k) {
    if (k == 0) {
      ParallelSort(begin, less_end, depth - 1);
    } else {
      ParallelSort(equal_end, end, depth - 1);
    }
  });
}

}  // namespace dao
