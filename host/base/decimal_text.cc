/*
 * Works on decimal numbers as digits, never through floating point, so fractions such as 0.1 stay
 * exact. NormalDecimal checks and trims a text; the comparison and the sum rely on that form, in
 * which the count of whole digits ranks magnitudes and the fraction's length gives the scale.
 * DecimalSum keeps one integer and the largest scale met so far, and its text goes back through
 * NormalDecimal.
 */
#include "host/base/decimal_text.h"

#include <algorithm>

namespace tras_host {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Bounds the scale of the sum too, so the exponents Add passes to PowerOfTen stay within 0 to 30.
constexpr int kMaxScale = 30;

DecimalUnits PowerOfTen(int n) {
  DecimalUnits p = 1;
  for (int i = 0; i < n; ++i) p *= 10;
  return p;
}

// The largest magnitude the sum keeps: 10^38 - 1 fits in 127 bits.
const DecimalUnits kLimit = PowerOfTen(38);

}  // namespace

std::string NormalDecimal(std::string_view text) {
  std::size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  std::size_t int_start = i;
  while (i < text.size() && IsDigit(text[i])) ++i;
  std::string_view whole = text.substr(int_start, i - int_start);
  std::string_view fraction;
  if (i < text.size() && text[i] == '.') {
    std::size_t frac_start = ++i;
    while (i < text.size() && IsDigit(text[i])) ++i;
    fraction = text.substr(frac_start, i - frac_start);
  }
  // Tested before the zeros are trimmed, so that "0" is still a number while "." or a lone sign is
  // not. "5." passes and gives "5".
  if (i != text.size() || (whole.empty() && fraction.empty())) return std::string();
  while (!whole.empty() && whole.front() == '0') whole.remove_prefix(1);
  while (!fraction.empty() && fraction.back() == '0') fraction.remove_suffix(1);
  std::string out;
  // Both parts are empty here for any zero, so "-0.00" loses its sign and becomes "0".
  if (negative && (!whole.empty() || !fraction.empty())) out += '-';
  if (whole.empty()) {
    out += '0';
  } else {
    out.append(whole);
  }
  if (!fraction.empty()) {
    out += '.';
    out.append(fraction);
  }
  return out;
}

int CompareNormalDecimals(std::string_view a, std::string_view b) {
  const bool neg_a = !a.empty() && a[0] == '-';
  const bool neg_b = !b.empty() && b[0] == '-';
  // Normal form has no "-0", so differing signs settle the order.
  if (neg_a != neg_b) return neg_a ? -1 : 1;
  if (neg_a) {
    a.remove_prefix(1);
    b.remove_prefix(1);
  }
  const std::size_t point_a = std::min(a.find('.'), a.size());
  const std::size_t point_b = std::min(b.find('.'), b.size());
  int magnitude = 0;
  if (point_a != point_b) {
    magnitude = point_a < point_b ? -1 : 1;  // no leading zeros: more digits, larger
  } else {
    // Same count of whole digits: the texts compare as digits, the shorter
    // fraction padded with zeros (which no normal form ends in).
    int c = a.compare(b);
    magnitude = (c > 0) - (c < 0);
  }
  // Between negatives the larger magnitude is the smaller number: "-3" against "-12" gives -1 by
  // magnitude, hence 1.
  return neg_a ? -magnitude : magnitude;
}

bool DecimalSum::Add(std::string_view normal) {
  bool negative = !normal.empty() && normal[0] == '-';
  if (negative) normal.remove_prefix(1);
  std::size_t point = normal.find('.');
  std::string_view whole = normal.substr(0, std::min(point, normal.size()));
  std::string_view fraction = point == std::string_view::npos ? std::string_view() : normal.substr(point + 1);
  if (whole.empty() || whole.size() > 38 || static_cast<int>(fraction.size()) > kMaxScale) return false;
  // Both sides go to the finer scale: 12.5 held as 125 at scale 1, plus "0.25", becomes 1250 + 25
  // = 1275 at scale 2.
  int scale = std::max(scale_, static_cast<int>(fraction.size()));
  DecimalUnits value = 0;
  for (char c : whole) {
    if (!IsDigit(c)) return false;
    value = value * 10 + (c - '0');
    if (value >= kLimit) return false;
  }
  for (char c : fraction) {
    if (!IsDigit(c)) return false;
    value = value * 10 + (c - '0');
    if (value >= kLimit) return false;
  }
  const DecimalUnits value_factor = PowerOfTen(scale - static_cast<int>(fraction.size()));
  const DecimalUnits units_factor = PowerOfTen(scale - scale_);
  const DecimalUnits magnitude = units_ < 0 ? -units_ : units_;
  // Dividing the limit tests the products before they are formed; a factor of 100 needs a value
  // below 10^36.
  if (value >= kLimit / value_factor || magnitude >= kLimit / units_factor) return false;
  value *= value_factor;
  const DecimalUnits units = units_ * units_factor;
  DecimalUnits sum = negative ? units - value : units + value;
  if (sum >= kLimit || sum <= -kLimit) return false;
  units_ = sum;
  scale_ = scale;
  return true;
}

std::string DecimalSum::Text() const {
  DecimalUnits u = units_ < 0 ? -units_ : units_;
  // Digits are gathered last first, then padded until one stands before the point: 5 at scale 2
  // gives "500", reversed "005", so "0.05".
  std::string digits;
  do {
    digits += static_cast<char>('0' + static_cast<int>(u % 10));
    u /= 10;
  } while (u != 0);
  while (static_cast<int>(digits.size()) <= scale_) digits += '0';
  std::reverse(digits.begin(), digits.end());
  std::string text = (units_ < 0 ? "-" : "") + digits.substr(0, digits.size() - static_cast<std::size_t>(scale_));
  if (scale_ > 0) text += "." + digits.substr(digits.size() - static_cast<std::size_t>(scale_));
  return NormalDecimal(text);
}

}  // namespace tras_host
