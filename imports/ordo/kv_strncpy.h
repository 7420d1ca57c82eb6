// KVstrncpy: copying text into a fixed-size member of a plain structure.
#pragma once

#include "platform/afx/types.h"

// Copies src into dst, cut so that it fits n bytes with its terminating zero,
// and never cut inside a UTF-8 character (a character that does not fit is
// left out whole). dst always ends with a zero within its n bytes; a null src
// counts as empty. With n <= 0 nothing is written. Returns dst.
AFX_EXPORT char* KVstrncpy(char* dst, const char* src, int n);
