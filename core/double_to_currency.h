// Double2Currency: a number as an amount of money.
#pragma once

#include "platform/afx/ole_currency.h"

// The number written as "%f" writes it (six decimals) and read back by
// COleCurrency::ParseCurrency, which rounds the six decimals to the
// currency's four, half away from zero. The text always uses "." whatever the
// process's numeric locale, so the number never changes on the way. A number
// that the currency cannot hold (too large, not a number) gives status
// invalid; nothing is raised.
AFX_EXPORT COleCurrency Double2Currency(double value);
