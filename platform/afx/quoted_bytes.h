// Stored bytes as a message shows them, the one way for every message that
// quotes what a file holds (a value that is not of its field's type, whether
// the engine stops at it or salvages it): in double quotes, printable ASCII
// as it is, '"' and '\' with a backslash, every other byte as \xNN (upper
// case), so that no stored byte can end the line or command the terminal and
// every byte can be told from the line. The bytes are shown as stored, not
// translated through a code page: the message is about the bytes.
#pragma once

#include <string>
#include <string_view>

#include "platform/afx/types.h"

namespace afx {

AFX_EXPORT std::string QuotedBytes(std::string_view bytes);

}  // namespace afx
