/*
 * Throws CliError with the exit status fixed by the kind of failure.
 */
#include "cli/cli_error.h"

namespace tras_cli {

void ThrowUsage(const std::string& message) { throw CliError(kExitUsageError, message); }

void ThrowDataError(const std::string& message) { throw CliError(kExitDataError, message); }

}  // namespace tras_cli
