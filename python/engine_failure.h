// Failures as the module carries them from the engine to Python: the
// engine's CException read into a value (its number, its account and where
// it was found) that a thread without Python's lock can keep and hand on,
// and the C++ exceptions that the module's error translator turns into the
// exceptions of trasdll._errors.
#pragma once

#include <stdexcept>
#include <string>

class CException;

namespace trasdll_py {

struct EngineFailure {
  long code = 0;            // the engine's error number; 0 for none
  std::string description;  // the engine's account, without the number
  std::string table;        // the real path of the table file; may be empty
  std::string field;        // empty when the failure concerns no field
  long record = 0;          // from 1; 0 when it concerns no record
  bool has_stored = false;  // stored holds the field's bytes as stored
  std::string stored;

  // "<description> (error N)".
  std::string Message() const;
};

// The failure that e carries; deletes e.
EngineFailure FailureOf(CException* e);

// Thrown by the module's C++ code and translated into the exception of
// trasdll._errors that the failure's number calls for.
class EngineError : public std::runtime_error {
 public:
  explicit EngineError(EngineFailure failure);
  const EngineFailure& failure() const { return failure_; }

 private:
  EngineFailure failure_;
};

// A call that cannot be carried out as given: becomes trasdll.Usage.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Throws EngineError for e (which it deletes).
[[noreturn]] void ThrowEngineError(CException* e);
[[noreturn]] void ThrowUsage(const std::string& message);

}  // namespace trasdll_py
