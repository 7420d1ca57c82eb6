// SqlError: every failure of the SQL layer (parsing, binding, evaluation),
// carrying the engine's error number so that the recordset can raise it as a
// CDaoException unchanged. The message names what was wrong and where.
#pragma once

#include <stdexcept>
#include <string>

namespace dao::sql {

// The engine's error numbers raised by the SQL layer.
constexpr int kOtherError = 3000;
constexpr int kTooFewParameters = 3061;       // a name that is no field of the table
constexpr int kSyntaxInExpression = 3075;     // WHERE and ORDER BY
constexpr int kNotASelect = 3129;
constexpr int kSyntaxInFrom = 3131;
constexpr int kSyntaxInSelect = 3141;         // the column list and its punctuation
constexpr int kCharactersAfterEnd = 3142;     // text after the closing ";"
constexpr int kNoInstallableIsam = 3170;      // a connect text of a kind the engine cannot read
constexpr int kTypeMismatch = 3464;

struct SqlError : std::runtime_error {
  SqlError(int code, std::string msg);
  int code;
};

}  // namespace dao::sql
