// Decimal numbers as text, exactly: the normal form in which the dumps write
// a number (no blanks or "+", no leading zeros but one "0" before the point,
// no trailing zeros after it, "-0" as "0"), the comparison of two such
// numbers by value, and a sum of many of them without rounding. A database
// gives numbers in other forms ("4520.50" from a numeric(12, 2)); these put
// them into the one form the dumps, the diff and the report show.
#pragma once

#include <string>
#include <string_view>

namespace tras_host {

// The units of an exact sum: 127 bits, some 38 decimal digits.
__extension__ typedef __int128 DecimalUnits;

// The normal form of a decimal number written with an optional sign, digits
// and an optional point with digits after it ("-012.50" gives "-12.5",
// ".5" gives "0.5"). Empty when text is no such number (an exponent, blanks,
// nothing).
std::string NormalDecimal(std::string_view text);

// Compares two numbers in normal form by value: <0, 0, >0.
int CompareNormalDecimals(std::string_view a, std::string_view b);

// A sum of decimal numbers, exact up to 38 significant digits in all (about
// a million amounts of twenty digits each): Add takes each in normal form.
class DecimalSum {
 public:
  // False, with the sum unchanged, for a number that is not in normal form
  // or would carry the sum past its digits.
  bool Add(std::string_view normal);
  // The sum in normal form ("0" for none).
  std::string Text() const;

 private:
  DecimalUnits units_ = 0;  // the sum times 10^scale_
  int scale_ = 0;
};

}  // namespace tras_host
