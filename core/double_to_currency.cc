#include "core/double_to_currency.h"

#include <charconv>
#include <string>

COleCurrency Double2Currency(double value) {
  COleCurrency currency(0, 0);
  // std::to_chars in fixed form with precision 6 writes what "%f" writes in the
  // C locale, independent of the process's locale.
  char buffer[512];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer - 1, value, std::chars_format::fixed, 6);
  if (ec != std::errc()) {
    currency.SetStatus(COleCurrency::invalid);
    return currency;
  }
  *end = '\0';
  currency.ParseCurrency(buffer, 4100, 1024);
  return currency;
}
