// SqlError: every failure of the SQL layer (parsing, binding, evaluation),
// carrying the engine's error number (dao_error_codes.h) so that the
// recordset can raise it as a CDaoException unchanged. The message names
// what was wrong and where.
#pragma once

#include <stdexcept>
#include <string>

#include "platform/dao/dao_error_codes.h"

namespace dao::sql {

struct SqlError : std::runtime_error {
  SqlError(long code, std::string msg);
  long code;
};

}  // namespace dao::sql
