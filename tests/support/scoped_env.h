// ScopedEnvironment sets or unsets environment variables for one test and
// puts back, when it goes, the values they had before its first change of
// each; PolishLocale pins the test runner's locale variables to Polish on it.
// Not thread-safe: the environment is the process's.
#pragma once

#include <cstdlib>
#include <map>
#include <optional>
#include <string>

namespace dbf_testing {

class ScopedEnvironment {
 public:
  ScopedEnvironment() = default;
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;
  ~ScopedEnvironment() {
    for (const auto& [name, value] : saved_) {
      if (value) {
        ::setenv(name.c_str(), value->c_str(), 1);
      } else {
        ::unsetenv(name.c_str());
      }
    }
  }

  // Sets variable `name` to `value`; a null value unsets it.
  void Set(const char* name, const char* value) {
    if (saved_.count(name) == 0) {
      const char* old = std::getenv(name);
      saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
    }
    if (value) {
      ::setenv(name, value, 1);
    } else {
      ::unsetenv(name);
    }
  }

 private:
  std::map<std::string, std::optional<std::string>> saved_;
};

// The user's locale of the test runner, pinned for one test: Polish month
// names, whatever the environment the tests were started in. LC_ALL is set
// empty, which counts as unset.
class PolishLocale {
 public:
  PolishLocale() {
    env_.Set("LC_ALL", "");
    env_.Set("LANG", "pl_PL.UTF-8");
    env_.Set("LC_TIME", "pl_PL.UTF-8");
  }

 private:
  ScopedEnvironment env_;
};

}  // namespace dbf_testing
