// POSITION: the platform's opaque iteration cursor. A container hands one out
// to mark where a walk over its entries stands; the caller only passes it back
// and compares it with null (null means the walk is over).
#pragma once

struct __POSITION {};
using POSITION = __POSITION*;
