#include "platform/afx/threads.h"

#include <algorithm>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/afx/file_system.h"

namespace afx {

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
  // The threads come from the file layer's Env, the one door to the
  // system (a test's Env may refuse them).
  afx::fs::Env* env = afx::fs::CurrentEnv();
  std::vector<std::thread> threads;
  threads.reserve(n);
  unsigned started = 1;
  for (; started < n; ++started) {
    threads.emplace_back();
    if (!env->StartThread([&guarded, started] { guarded(started); }, &threads.back())) {
      threads.pop_back();
      break;
    }
  }
  for (unsigned k = started; k < n; ++k) guarded(k);  // those that got no thread of their own
  guarded(0);
  for (std::thread& t : threads) t.join();
  if (error) std::rethrow_exception(error);
}

unsigned UsableThreads(unsigned most) {
  const unsigned processors = std::thread::hardware_concurrency();  // 0 when it cannot be told
  return std::max(1u, processors == 0 ? 1u : std::min(most, processors));
}

}  // namespace afx
