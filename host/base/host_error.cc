#include "host/base/host_error.h"

namespace tras_host {

void ThrowUsage(const std::string& message) { throw HostError(kExitUsageError, message); }

void ThrowDataError(const std::string& message) { throw HostError(kExitDataError, message); }

}  // namespace tras_host
