// HostError: a failure of the host program that ends it with one line on
// standard error, "tras: <message>", and an exit status that tells its kind:
// 1 when the data or the engine failed, 2 when the command line was wrong.
// Commands throw it; main catches it, prints it and exits. A host of its own
// reads the facts beside the message (what it is about, where known) to show
// the failure its own way.
#pragma once

#include <stdexcept>
#include <string>

namespace tras_host {

constexpr int kExitOk = 0;
constexpr int kExitDataError = 1;
constexpr int kExitUsageError = 2;

// What a failure is about, as far as the thrower knows it; empty members
// are unknown or do not apply.
struct HostErrorFacts {
  std::string entity;       // the entity (its folder, or a data set) being worked on
  std::string table;        // the target table of an export
  std::string source_file;  // the source table's file, relative to the installation
  std::string destination;  // where an export was going, as messages name it
};

class HostError : public std::runtime_error {
 public:
  HostError(int exit_code, const std::string& message, HostErrorFacts facts = {})
      : std::runtime_error(message), exit_code_(exit_code), facts_(std::move(facts)) {}
  int exit_code() const { return exit_code_; }
  const HostErrorFacts& facts() const { return facts_; }

 private:
  int exit_code_;
  HostErrorFacts facts_;
};

// A wrong command line (exit status 2). The message should say what is wrong
// and what to type instead.
[[noreturn]] void ThrowUsage(const std::string& message);
// Data that cannot be read, an engine failure, output that cannot be written
// (exit status 1). The message says what failed, where, and what to do.
[[noreturn]] void ThrowDataError(const std::string& message);
[[noreturn]] void ThrowDataError(const std::string& message, HostErrorFacts facts);

}  // namespace tras_host
