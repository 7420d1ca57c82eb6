// Text from a dialog made safe to show on a terminal: nothing in it can move
// the cursor, clear the screen or otherwise command the terminal, and
// nothing that is not UTF-8 reaches it.
#pragma once

#include <string>
#include <string_view>

#include "platform/afx/types.h"

namespace afx {

// text as the terminal may show it: C0 control characters and DEL become
// visible as "^[" or "^?", C1 control characters (U+0080 to U+009F) as
// "<U+009B>", and every byte that starts no valid UTF-8 sequence
// (DecodeUtf8, utf8.h: overlong forms, surrogates and values above
// U+10FFFF included) becomes "?". All other characters pass unchanged.
AFX_EXPORT std::string ForTerminal(std::string_view text);

}  // namespace afx
