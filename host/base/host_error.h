// HostError: a failure of the host program that ends it with one line on
// standard error, "tras: <message>", and an exit status that tells its kind:
// 1 when the data or the engine failed, 2 when the command line was wrong.
// Commands throw it; main catches it, prints it and exits.
#pragma once

#include <stdexcept>
#include <string>

namespace tras_host {

constexpr int kExitOk = 0;
constexpr int kExitDataError = 1;
constexpr int kExitUsageError = 2;

class HostError : public std::runtime_error {
 public:
  HostError(int exit_code, const std::string& message)
      : std::runtime_error(message), exit_code_(exit_code) {}
  int exit_code() const { return exit_code_; }

 private:
  int exit_code_;
};

// A wrong command line (exit status 2). The message should say what is wrong
// and what to type instead.
[[noreturn]] void ThrowUsage(const std::string& message);
// Data that cannot be read, an engine failure, output that cannot be written
// (exit status 1). The message says what failed, where, and what to do.
[[noreturn]] void ThrowDataError(const std::string& message);

}  // namespace tras_host
