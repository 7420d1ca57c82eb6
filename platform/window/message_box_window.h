// The platform's message box as a window: the text, an icon when the type
// asks for one, and the buttons of the type ("OK"; "OK" and "Anuluj"; "Tak"
// and "Nie"), modal over every other window of the process until a button
// is pressed. Enter presses the focused button (the first one at first),
// Tab moves between them; Esc and the close box answer "Anuluj" where the
// box has it and "OK" where it is the only button (a box of "Tak" and "Nie"
// has no way out but its buttons).
#pragma once

#include <string>

#include "platform/afx/message_box.h"

namespace afx::window_internal {

// Shows request under title until the user answers; the answer (IDOK, ...).
// The display must be open.
int ShowMessageBoxWindow(const MessageBoxRequest& request, const std::string& title);

}  // namespace afx::window_internal
