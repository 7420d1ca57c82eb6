// The X display that the window presenter draws on: opened once, on first
// use, from DISPLAY, and handed to the toolkit, which keeps it for the
// process's lifetime.
#pragma once

class Fl_Window;

namespace afx::window_internal {

// Whether the display is open or could be opened now. A display that does
// not answer is tried again on the next call.
bool OpenDisplay();

// Shows window, waits until it is on the screen and gives it the keyboard
// focus, as a window manager gives it to a new window: a modal window of a
// program with no other window needs it also where no window manager runs.
void ShowWithFocus(Fl_Window& window);

}  // namespace afx::window_internal
