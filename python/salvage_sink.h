// The values that the engine salvages as Null, routed to the read that met
// them. The engine tells every salvaged value to one process-wide callback,
// on the thread that reads it; the module installs that callback once, and
// each read names, for its thread, the list that its values go to.
#pragma once

#include <vector>

#include "platform/dao/dao_salvage.h"

namespace trasdll_py {

// Installs the engine's callback (once; later calls do nothing).
void InstallSalvageRouter();

// Makes `into` the list of this thread's salvaged values for its lifetime
// (null: none), and puts the earlier one back at its end.
class ScopedSalvageSink {
 public:
  explicit ScopedSalvageSink(std::vector<dao::SalvagedValue>* into);
  ~ScopedSalvageSink();
  ScopedSalvageSink(const ScopedSalvageSink&) = delete;
  ScopedSalvageSink& operator=(const ScopedSalvageSink&) = delete;

 private:
  std::vector<dao::SalvagedValue>* previous_;
};

}  // namespace trasdll_py
