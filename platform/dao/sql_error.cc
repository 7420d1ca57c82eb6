/*
 * Passes the message to std::runtime_error and stores the code beside it.
 */
#include "platform/dao/sql_error.h"

#include <utility>

namespace dao::sql {

SqlError::SqlError(long error_code, std::string msg)
    : std::runtime_error(std::move(msg)), code(error_code) {}

}  // namespace dao::sql
