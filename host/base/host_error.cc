/*
 * Throws HostError with the exit status fixed by the function called, so callers choose a kind,
 * not a number.
 */
#include "host/base/host_error.h"

namespace tras_host {

void ThrowUsage(const std::string& message) { throw HostError(kExitUsageError, message); }

void ThrowDataError(const std::string& message) { throw HostError(kExitDataError, message); }

void ThrowDataError(const std::string& message, HostErrorFacts facts) {
  throw HostError(kExitDataError, message, std::move(facts));
}

}  // namespace tras_host
