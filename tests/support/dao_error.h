// DaoErrorOf: runs a piece of test code that may throw a CDaoException and
// gives the engine error number it carried. Header-only: this folder's
// library links only the xbase and afx platform parts, while every test that
// includes this links the DAO part through the library under test.
#pragma once

#include <string>

#include "platform/dao/dao_exception.h"

namespace dbf_testing {

// The engine error number of the CDaoException that `body` throws, 0 when
// it throws none, -1 when the exception carries no error information; with
// description, the engine's description of it too. The exception is
// deleted; any other exception passes through.
template <typename F>
long DaoErrorOf(F body, std::string* description = nullptr) {
  try {
    body();
  } catch (CDaoException* e) {
    long code = e->m_pErrorInfo ? e->m_pErrorInfo->m_lErrorCode : -1;
    if (description != nullptr && e->m_pErrorInfo) *description = e->m_pErrorInfo->m_strDescription.str();
    e->Delete();
    return code;
  }
  return 0;
}

}  // namespace dbf_testing
