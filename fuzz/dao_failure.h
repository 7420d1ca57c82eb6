// DaoFailure: a CDaoException as a fuzz target compares it, caught and
// released: the engine error number and the description. CatchDao runs a
// call and answers the failure it raised, if any; every other exception
// passes on, so that it ends the run as a finding.
#pragma once

#include <optional>
#include <string>

#include "platform/dao/dao_exception.h"
#include "platform/xbase/error.h"

namespace fuzzing {

struct DaoFailure {
  long code = 0;
  std::string description;
};

template <typename Call>
std::optional<DaoFailure> CatchDao(Call&& call) {
  try {
    call();
    return std::nullopt;
  } catch (CDaoException* e) {
    DaoFailure failure;
    if (e->m_pErrorInfo != nullptr) {
      failure.code = e->m_pErrorInfo->m_lErrorCode;
      failure.description = e->m_pErrorInfo->m_strDescription.str();
    }
    e->Delete();
    return failure;
  }
}

// The engine error number that the recordset raises for a reader error: an
// independent copy of dao::ErrorCodeOf's map, to check the recordset against.
long DaoCodeOf(xbase::ErrorKind kind);

// "3049 table ... is damaged" for a message.
std::string Describe(const std::optional<DaoFailure>& failure);

}  // namespace fuzzing
