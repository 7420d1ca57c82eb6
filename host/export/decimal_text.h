// A decimal number as the export's texts write it, "[-+]digits[.digits]"
// with at least one digit: its sign and its digits before and after the
// point, the integer digits without their leading zeros. Both the value
// rule's canonical text and PostgreSQL's binary numeric are built from it.
#pragma once

#include <string_view>

namespace tras_host {

struct DecimalParts {
  bool negative = false;
  std::string_view integer;   // without leading zeros (empty for none)
  std::string_view fraction;  // as written, trailing zeros included
};

// False for any text of another form.
bool SplitDecimal(std::string_view text, DecimalParts* parts);

}  // namespace tras_host
