/*
 * Turns an item count into a thread count and a partition depth.
 */
#include "platform/dao/dao_parallel_sort.h"

#include "platform/afx/threads.h"

namespace dao {

unsigned SortThreads(std::size_t count) {
  if (count < 65536) return 1;
  return afx::UsableThreads(16);
}

int SortDepth(std::size_t count) {
  // Rounds up: 6 threads give depth 3.
  int depth = 0;
  while ((1u << depth) < SortThreads(count)) ++depth;
  return depth;
}

}  // namespace dao
