/*
 * Turns the engine's CException into a value and throws it on as a C++ exception. ThrowEngineError
 * passes through FailureOf, which copies the texts and deletes the exception, and EngineError then
 * keeps the failure with its message.
 */
#include "python/engine_failure.h"

#include <utility>

#include "platform/afx/exception.h"
#include "platform/dao/dao_exception.h"

namespace trasdll_py {

std::string EngineFailure::Message() const {
  if (code == 0) return description;
  return description + " (error " + std::to_string(code) + ")";
}

EngineFailure FailureOf(CException* e) {
  EngineFailure failure;
  // Exceptions of other classes, or without error info, leave code at 0, so that Message() gives
  // their description alone.
  if (auto* dao_error = dynamic_cast<CDaoException*>(e); dao_error != nullptr && dao_error->m_pErrorInfo != nullptr) {
    const CDaoErrorInfo& info = *dao_error->m_pErrorInfo;
    failure.code = info.m_lErrorCode;
    failure.description = info.m_strDescription.str();
    failure.table = info.m_strTable.str();
    failure.field = info.m_strField.str();
    failure.record = info.m_lRecord;
    failure.has_stored = info.m_bStored != FALSE;
    failure.stored = info.m_strStored;
  } else {
    char text[1024] = {};
    failure.description = e->GetErrorMessage(text, sizeof text) ? text : "the engine failed without saying why";
  }
  // After this e is gone, and the caller must not touch it.
  e->Delete();
  return failure;
}

// The base is built before failure_, so Message() reads the failure before the move empties it.
EngineError::EngineError(EngineFailure failure)
    : std::runtime_error(failure.Message()), failure_(std::move(failure)) {}

void ThrowEngineError(CException* e) { throw EngineError(FailureOf(e)); }

void ThrowUsage(const std::string& message) { throw UsageError(message); }

}  // namespace trasdll_py
