// The engine's error number of each failure of the table reader, and the
// CDaoException that carries one: the one place where the reader's kinds of
// failure become the numbers a host sees.
#pragma once

#include "platform/xbase/error.h"

namespace dao {

// 3011 not found; 3049 not a table, a damaged header, a missing memo file;
// 4001 cut short; 4002 a value not of its field's type; 4003 a memo pointer
// outside the memo file; 4004 a memo longer than the engine reads; 3043 a
// failed read.
long ErrorCodeOf(xbase::ErrorKind kind);

// Raises e as a CDaoException of its error number, with its message.
[[noreturn]] void ThrowFromReader(const xbase::Error& e);

}  // namespace dao
