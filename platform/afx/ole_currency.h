// COleCurrency: the platform's amount of money, a 64-bit integer count of
// 1/10000 units (CY) with a status: valid, invalid (a failed parse or an
// overflow) or null (no amount). Arithmetic that overflows the 64-bit range
// gives an invalid result instead of a wrapped value.
#pragma once

#include <cstdint>

#include "platform/afx/cstring.h"
#include "platform/afx/types.h"

// The platform's currency value: units of 1/10000.
struct CY {
  std::int64_t int64;
};

class AFX_EXPORT COleCurrency {
 public:
  enum CurrencyStatus { valid = 0, invalid = 1, null = 2 };

  static constexpr std::int64_t kScale = 10000;

  // 0, status valid.
  COleCurrency() = default;
  COleCurrency(CY cySrc) : m_cur(cySrc) {}  // NOLINT: implicit, as the platform's
  // As SetCurrency.
  COleCurrency(long nUnits, long nFractionalUnits);

  // Value nUnits * 10000 + nFractionalUnits, status valid. The fractional
  // units may be negative or exceed 9999, as the platform allows. A result
  // outside the 64-bit range gives value 0, status invalid.
  void SetCurrency(long nUnits, long nFractionalUnits);

  CurrencyStatus GetStatus() const { return m_status; }
  void SetStatus(CurrencyStatus status) { m_status = status; }

  // Reads the text that printf's "%f" writes: optional blanks, an optional
  // sign, digits with an optional decimal mark and more digits, optional
  // trailing blanks ("1234.500000", "-0.000050", "12", ".5"). The mark "."
  // is always accepted; for lcid LOCALE_USER_DEFAULT (LANG_USER_DEFAULT) the
  // decimal mark of the user's numeric locale (LC_ALL, LC_NUMERIC, LANG), for
  // Polish ",", is accepted too. Decimals beyond the fourth are rounded half
  // away from zero on the written digits. On success sets the value, status
  // valid and returns true. Text that is null, empty, has no digit, holds
  // anything else (exponents, thousands separators, "inf", "nan") or an
  // amount outside the 64-bit range gives value 0, status invalid and false.
  // dwFlags is accepted and ignored.
  bool ParseCurrency(const char* lpszCurrency, DWORD dwFlags = 0, LCID lcid = LANG_USER_DEFAULT);

  // The amount with "." as the decimal mark and no trailing zeros in the
  // decimals: "1234.5", "12", "-0.0001". "" for null, "Invalid Currency" for
  // an invalid amount.
  CString Format() const;

  // A non-valid operand makes the result invalid (or null when neither is
  // invalid and one is null); an overflow, or a division by 0, makes it
  // invalid with value 0. Division truncates toward zero.
  COleCurrency operator+(const COleCurrency& other) const;
  COleCurrency operator-(const COleCurrency& other) const;
  COleCurrency operator-() const;
  COleCurrency operator*(long nOperand) const;
  COleCurrency operator/(long nOperand) const;
  COleCurrency& operator+=(const COleCurrency& other) { return *this = *this + other; }
  COleCurrency& operator-=(const COleCurrency& other) { return *this = *this - other; }
  COleCurrency& operator*=(long nOperand) { return *this = *this * nOperand; }
  COleCurrency& operator/=(long nOperand) { return *this = *this / nOperand; }

  // Equal when status and (for valid amounts) value agree; the orderings
  // are false when either amount is not valid.
  bool operator==(const COleCurrency& other) const;
  bool operator!=(const COleCurrency& other) const { return !(*this == other); }
  bool operator<(const COleCurrency& other) const;
  bool operator>(const COleCurrency& other) const { return other < *this; }
  bool operator<=(const COleCurrency& other) const;
  bool operator>=(const COleCurrency& other) const { return other <= *this; }

  CY m_cur{0};
  CurrencyStatus m_status = valid;
};
