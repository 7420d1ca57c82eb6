// Work spread over threads: a run of n parts at once that ends when all
// have ended and hands the first failure back to the caller. The sorts and
// the read-ahead of records use it.
#pragma once

#include <functional>

#include "platform/afx/types.h"

namespace afx {

// Runs work(0) .. work(n - 1) at once, on the caller's thread and n - 1
// more, started through the current afx::fs::Env (fewer when no more can be
// started: the parts left run on the caller's thread), and rethrows the
// first exception any of them threw once all have ended.
AFX_EXPORT void OnThreads(unsigned n, const std::function<void(unsigned)>& work);

// The threads worth running work of up to `most` parts on: no more than
// the system's processors, and at least one.
AFX_EXPORT unsigned UsableThreads(unsigned most);

}  // namespace afx
