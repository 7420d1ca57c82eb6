// The checks of the fuzz targets: a property that fails prints what was
// expected and where, then aborts, so that libFuzzer (or the replay
// program, under the sanitizers or not) reports the input as a finding.
#pragma once

#include <string>

namespace fuzzing {

[[noreturn]] void CheckFailed(const char* file, int line, const char* condition,
                              const std::string& detail);

}  // namespace fuzzing

// FUZZ_CHECK(condition, detail): aborts with `detail` (a std::string
// expression, evaluated only on failure) when condition is false.
#define FUZZ_CHECK(condition, detail)                                         \
  do {                                                                        \
    if (!(condition)) ::fuzzing::CheckFailed(__FILE__, __LINE__, #condition, (detail)); \
  } while (0)
