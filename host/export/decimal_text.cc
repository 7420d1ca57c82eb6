/*
 * Cuts a decimal text into sign, integer and fraction in one scan; the parts are views into the
 * given text and hold only as long as it does.
 */
#include "host/export/decimal_text.h"

#include "platform/afx/ascii.h"

namespace tras_host {

bool SplitDecimal(std::string_view text, DecimalParts* parts) {
  std::size_t i = 0;
  parts->negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) parts->negative = text[i++] == '-';
  const std::size_t int_begin = i;
  while (i < text.size() && afx::IsAsciiDigit(text[i])) ++i;
  std::string_view integer = text.substr(int_begin, i - int_begin);
  std::string_view fraction;
  if (i < text.size() && text[i] == '.') {
    const std::size_t frac_begin = ++i;
    while (i < text.size() && afx::IsAsciiDigit(text[i])) ++i;
    fraction = text.substr(frac_begin, i - frac_begin);
  }
  // "." fails for want of a digit, but "5." and ".5" pass.
  if (i != text.size() || (integer.empty() && fraction.empty())) return false;
  while (!integer.empty() && integer[0] == '0') integer.remove_prefix(1);
  parts->integer = integer;
  parts->fraction = fraction;
  return true;
}

}  // namespace tras_host
