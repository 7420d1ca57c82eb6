// The runner of work on threads.
#include "platform/afx/threads.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <stdexcept>
#include <vector>

namespace {

TEST(OnThreadsTest, RunsEveryPartOnceAndRethrowsAFailureAfterAllHaveEnded) {
  // Atomic, since parts may run on different threads at once.
  std::vector<std::atomic<int>> runs(6);
  EXPECT_THROW(afx::OnThreads(6,
                              [&](unsigned k) {
                                ++runs[k];
                                // Two parts fail, yet the caller gets one exception. Counting
                                // comes before the throw, so failing parts also show one run.
                                if (k == 2 || k == 4) throw std::runtime_error("part failed");
                              }),
               std::runtime_error);
  for (std::size_t k = 0; k < runs.size(); ++k) EXPECT_EQ(runs[k].load(), 1) << k;
}

TEST(OnThreadsTest, UsableThreadsAreAtLeastOneAndNeverMoreThanAsked) {
  for (unsigned most : {0u, 1u, 3u, 1000u}) {
    // Asking for 0 is treated as asking for 1: both bounds are then 1, so the answer must be
    // exactly 1.
    const unsigned got = afx::UsableThreads(most);
    EXPECT_GE(got, 1u) << most;
    EXPECT_LE(got, std::max(most, 1u)) << most;
  }
}

}  // namespace
