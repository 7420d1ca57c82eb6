#include "platform/dao/dao_parallel_sort.h"

#include <thread>

namespace dao {

unsigned SortThreads(std::size_t count) {
  if (count < 65536) return 1;
  return std::max(1u, std::min(16u, std::thread::hardware_concurrency()));
}

int SortDepth(std::size_t count) {
  int depth = 0;
  while ((1u << depth) < SortThreads(count)) ++depth;
  return depth;
}

}  // namespace dao
