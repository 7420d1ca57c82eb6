// Work spread over threads for the sorts: a run of n parts at once that
// ends when all have ended and hands the first failure back to the caller.
#pragma once

#include <functional>

namespace dao {

// Runs work(0) .. work(n - 1) at once, on the caller's thread and n - 1
// more (fewer when no more can be started), and rethrows the first
// exception any of them threw once all have ended.
void OnThreads(unsigned n, const std::function<void(unsigned)>& work);

}  // namespace dao
