// Text as the window presenter draws it. Labels are drawn as they are
// written: no toolkit symbol is made of an "@", and "&" marks the mnemonic
// (underlined) only where the control's style says so. Text from outside
// (list entries, messages) is made safe to draw first.
#pragma once

#include <string>

#include <FL/Enumerations.H>

#include "platform/afx/cstring.h"

namespace afx::window_internal {

// The label type of every widget of the presenter.
constexpr Fl_Labeltype kPlainLabel = FL_FREE_LABELTYPE;
// Registers kPlainLabel with the toolkit (once the display is open).
void RegisterPlainLabel();

// text as valid UTF-8 for drawing, made visible as the terminal presenter
// shows it (ForTerminal, platform/afx/terminal_text.h): control characters
// as "^[", "^?" or "<U+0085>", a byte that starts no valid UTF-8 sequence
// as "?".
std::string DrawableText(const CString& text);

// The key of the mnemonic of a label written with "&" marks ("&Pomoc": the
// code point of "p", lower case; "&&" is a plain "&"), or 0 for none.
unsigned MnemonicKey(const std::string& label);

// The first code point of text in lower case, 0 for the empty text.
unsigned FirstLetter(const std::string& text);

}  // namespace afx::window_internal
