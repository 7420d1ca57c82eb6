/*
 * Turns text and unit pairs into a 64-bit count of 1/10000 units, calculates with it and writes it
 * back as text. Failures travel in the status, which later arithmetic passes on. Addition and
 * subtraction share one path that combines both statuses before touching the values; the other
 * operators check their own status first. Parsing and formatting work on unsigned magnitudes, so
 * the most negative amount fits too. The only state kept between calls is the per-thread decimal
 * mark.
 */
#include "platform/afx/ole_currency.h"

#include <langinfo.h>
#include <locale.h>

#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

#include "platform/afx/ascii.h"

namespace {

// 2^63, the magnitude of the lowest 64-bit value; a positive amount may reach one less.
constexpr std::uint64_t kMagnitudeLimit = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) + 1;

COleCurrency Invalid() {
  COleCurrency c;
  c.m_status = COleCurrency::invalid;
  return c;
}

COleCurrency::CurrencyStatus Combine(COleCurrency::CurrencyStatus a, COleCurrency::CurrencyStatus b) {
  if (a == COleCurrency::invalid || b == COleCurrency::invalid) return COleCurrency::invalid;
  if (a == COleCurrency::null || b == COleCurrency::null) return COleCurrency::null;
  return COleCurrency::valid;
}

// Drops value on overflow, since the builtins leave the wrapped result in it.
COleCurrency FromResult(bool overflow, std::int64_t value) {
  if (overflow) return Invalid();
  COleCurrency c;
  c.m_cur.int64 = value;
  return c;
}

// a op b for two amounts: op(a, b, &result) answers true on overflow. A
// non-valid operand decides the status as Combine says.
template <typename Op>
COleCurrency Checked(const COleCurrency& a, const COleCurrency& b, Op op) {
  const COleCurrency::CurrencyStatus status = Combine(a.m_status, b.m_status);
  if (status != COleCurrency::valid) {
    COleCurrency c;
    c.m_status = status;
    return c;
  }
  std::int64_t value = 0;
  // Reached with two valid operands only, so the number behind an invalid or null amount never
  // enters a result.
  const bool overflow = op(a.m_cur.int64, b.m_cur.int64, &value);
  return FromResult(overflow, value);
}

// The decimal mark of the user's numeric locale, as the environment names
// it, when it is one byte; '.' when that locale is unknown here. The answer
// is kept per thread until the environment names another locale.
char UserDecimalMark() {
  struct Cached {
    std::string key;
    char mark = '.';
    bool known = false;
  };
  thread_local Cached cached;
  std::string key;
  for (const char* name : {"LC_ALL", "LC_NUMERIC", "LANG"}) {
    // Unset and empty variables give the same key; the line break after each value keeps a name in
    // LANG apart from the same name in LC_ALL.
    const char* value = std::getenv(name);
    key += value ? value : "";
    key += '\n';
  }
  if (cached.known && cached.key == key) return cached.mark;
  char mark = '.';
  // An empty name makes newlocale take the category from the environment.
  if (locale_t loc = newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(0))) {
    // The string belongs to loc, so its byte is copied before freelocale. A mark of several bytes
    // leaves '.' in force.
    const char* radix = nl_langinfo_l(RADIXCHAR, loc);
    if (radix && radix[0] != '\0' && radix[1] == '\0') mark = radix[0];
    freelocale(loc);
  }
  cached.key = std::move(key);
  cached.mark = mark;
  cached.known = true;
  return mark;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

COleCurrency::COleCurrency(long nUnits, long nFractionalUnits) { SetCurrency(nUnits, nFractionalUnits); }

void COleCurrency::SetCurrency(long nUnits, long nFractionalUnits) {
  std::int64_t scaled = 0;
  std::int64_t value = 0;
  // Both steps are checked in 64 bits; (1, -5000) gives 10000 - 5000 = 5000, half a unit.
  if (__builtin_mul_overflow(static_cast<std::int64_t>(nUnits), kScale, &scaled) ||
      __builtin_add_overflow(scaled, static_cast<std::int64_t>(nFractionalUnits), &value)) {
    *this = Invalid();
    return;
  }
  m_cur.int64 = value;
  m_status = valid;
}

bool COleCurrency::ParseCurrency(const char* lpszCurrency, DWORD /*dwFlags*/, LCID lcid) {
  *this = Invalid();
  // From here each false return leaves the invalid amount just set; the members change only after
  // the last check.
  if (!lpszCurrency) return false;
  const char other_mark =
      (lcid == LOCALE_USER_DEFAULT || lcid == LANG_USER_DEFAULT) ? UserDecimalMark() : '.';
  const char* p = lpszCurrency;
  while (IsBlank(*p)) ++p;
  bool negative = false;
  if (*p == '+' || *p == '-') negative = *p++ == '-';

  // The magnitude in 1/10000 units, built from the whole digits and the
  // first four decimals; the fifth decimal decides the rounding.
  std::uint64_t magnitude = 0;
  bool any_digit = false;
  bool overflow = false;
  for (; afx::IsAsciiDigit(*p); ++p) {
    any_digit = true;
    const unsigned digit = static_cast<unsigned>(*p - '0');
    // Tests before multiplying: magnitude * 10 + digit stays within the limit exactly when
    // magnitude is at most this quotient. After an overflow the digits are still consumed but no
    // longer added.
    if (magnitude > (kMagnitudeLimit - digit) / 10) overflow = true;
    if (!overflow) magnitude = magnitude * 10 + digit;
  }
  // Scale the whole part; the limit is checked once all digits are in.
  std::uint64_t scaled = 0;
  if (!overflow && __builtin_mul_overflow(magnitude, static_cast<std::uint64_t>(kScale), &scaled)) overflow = true;
  std::uint64_t fraction = 0;
  bool round_up = false;
  if (*p == '.' || *p == other_mark) {
    ++p;
    int decimals = 0;
    for (; afx::IsAsciiDigit(*p); ++p, ++decimals) {
      any_digit = true;
      const unsigned digit = static_cast<unsigned>(*p - '0');
      if (decimals < 4) {
        fraction = fraction * 10 + digit;
      } else if (decimals == 4) {
        // "0.00005" rounds up to one 1/10000 unit; "0.000049" gives 0, as its sixth decimal is not
        // looked at.
        round_up = digit >= 5;
      }
    }
    // Pads to four places: ".5" leaves fraction 5 after one decimal and becomes 5000.
    for (; decimals < 4; ++decimals) fraction *= 10;
  }
  while (IsBlank(*p)) ++p;
  if (!any_digit || *p != '\0' || overflow) return false;

  std::uint64_t total = 0;
  // Rounding can carry into the whole part: "0.99995" gives 9999 + 1 = 10000, one unit.
  if (__builtin_add_overflow(scaled, fraction + (round_up ? 1 : 0), &total)) return false;
  const std::uint64_t limit = negative ? kMagnitudeLimit : kMagnitudeLimit - 1;
  if (total > limit) return false;
  // Negating in unsigned arithmetic also covers 2^63, which has no positive signed counterpart.
  m_cur.int64 = negative ? static_cast<std::int64_t>(0 - total) : static_cast<std::int64_t>(total);
  m_status = valid;
  return true;
}

CString COleCurrency::Format() const {
  if (m_status == null) return CString();
  if (m_status != valid) return CString("Invalid Currency");
  const bool negative = m_cur.int64 < 0;
  const std::uint64_t magnitude =
      negative ? 0 - static_cast<std::uint64_t>(m_cur.int64) : static_cast<std::uint64_t>(m_cur.int64);
  std::string text = negative ? "-" : "";
  text += std::to_string(magnitude / kScale);
  std::uint64_t fraction = magnitude % kScale;
  if (fraction != 0) {
    // For 1.005 the fraction is 50: 10050 becomes "0050", then "005".
    std::string digits = std::to_string(fraction + kScale).substr(1);  // four digits, leading zeros kept
    digits.erase(digits.find_last_not_of('0') + 1);
    text += '.';
    text += digits;
  }
  return CString(text);
}

COleCurrency COleCurrency::operator+(const COleCurrency& other) const {
  return Checked(*this, other, [](std::int64_t a, std::int64_t b, std::int64_t* sum) {
    return __builtin_add_overflow(a, b, sum);
  });
}

COleCurrency COleCurrency::operator-(const COleCurrency& other) const {
  return Checked(*this, other, [](std::int64_t a, std::int64_t b, std::int64_t* difference) {
    return __builtin_sub_overflow(a, b, difference);
  });
}

COleCurrency COleCurrency::operator-() const {
  if (m_status != valid) return *this;
  std::int64_t value = 0;
  const bool overflow = __builtin_sub_overflow(std::int64_t{0}, m_cur.int64, &value);
  return FromResult(overflow, value);
}

COleCurrency COleCurrency::operator*(long nOperand) const {
  if (m_status != valid) return *this;
  std::int64_t value = 0;
  const bool overflow = __builtin_mul_overflow(m_cur.int64, static_cast<std::int64_t>(nOperand), &value);
  return FromResult(overflow, value);
}

COleCurrency COleCurrency::operator/(long nOperand) const {
  if (m_status != valid) return *this;
  const std::int64_t divisor = nOperand;
  // Both cases are undefined for the built-in division; the lowest value divided by -1 would be
  // 2^63, one past the top of the range.
  if (divisor == 0 || (divisor == -1 && m_cur.int64 == std::numeric_limits<std::int64_t>::min())) return Invalid();
  return FromResult(false, m_cur.int64 / divisor);
}

bool COleCurrency::operator==(const COleCurrency& other) const {
  // Two null amounts are equal whatever m_cur holds.
  return m_status == other.m_status && (m_status != valid || m_cur.int64 == other.m_cur.int64);
}

bool COleCurrency::operator<(const COleCurrency& other) const {
  return m_status == valid && other.m_status == valid && m_cur.int64 < other.m_cur.int64;
}

bool COleCurrency::operator<=(const COleCurrency& other) const {
  return m_status == valid && other.m_status == valid && m_cur.int64 <= other.m_cur.int64;
}
