// The engine's error number of each failure of the table reader, and the
// CDaoException that carries one: the one place where the reader's kinds of
// failure become the numbers a host sees.
#pragma once

#include <string_view>

#include "platform/xbase/error.h"

namespace dao {

// 3011 not found; 3049 not a table, a damaged header, a missing memo file;
// 4001 cut short; 4002 a value not of its field's type; 4003 a memo pointer
// outside the memo file; 4004 a memo longer than the engine reads; 3043 a
// failed read.
long ErrorCodeOf(xbase::ErrorKind kind);

// Raises e as a CDaoException of its error number, with its message and
// where it was found (the table file, the field, the record).
[[noreturn]] void ThrowFromReader(const xbase::Error& e);
// The same for a failed read of one field of the current record: `stored`
// is that field's bytes as the record stores them, told with an error about
// the stored value (4002, 4003).
[[noreturn]] void ThrowFromReader(const xbase::Error& e, std::string_view stored);

}  // namespace dao
