/*
 * A thread-local pointer links the engine's process-wide callback to the sink now installed on the
 * calling thread. Values met with no sink are dropped; nested sinks must end in reverse order.
 */
#include "python/salvage_sink.h"

#include <mutex>

#include "platform/dao/dao_engine.h"

namespace trasdll_py {
namespace {

thread_local std::vector<dao::SalvagedValue>* t_sink = nullptr;

}  // namespace

void InstallSalvageRouter() {
  static std::once_flag once;
  std::call_once(once, [] {
    dao::Engine().on_salvaged = [](const dao::SalvagedValue& value) {
      if (t_sink != nullptr) t_sink->push_back(value);
    };
  });
}

ScopedSalvageSink::ScopedSalvageSink(std::vector<dao::SalvagedValue>* into) : previous_(t_sink) { t_sink = into; }

ScopedSalvageSink::~ScopedSalvageSink() { t_sink = previous_; }

}  // namespace trasdll_py
