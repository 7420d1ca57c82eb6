#include "platform/window/display.h"

#include <X11/Xlib.h>

// Fl_X: the toolkit's record of a window that is on the display.
#define FL_INTERNALS

#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <FL/x.H>

#include "platform/window/plain_label.h"

namespace afx::window_internal {

bool OpenDisplay() {
  static bool open = false;
  if (open) return true;
  // The toolkit's own opening ends the process when there is no display;
  // this one answers false instead.
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return false;
  fl_open_display(display);
  RegisterPlainLabel();
  open = true;
  return true;
}

void ShowWithFocus(Fl_Window& window) {
  window.show();
  // As Fl_Window::wait_for_expose, but a window that the events handled
  // meanwhile have hidden ends the wait too.
  for (;;) {
    Fl_X* x = Fl_X::i(&window);
    if (x == nullptr || !window.shown()) return;
    if (!x->wait_for_expose) break;
    Fl::wait();
  }
  XSetInputFocus(fl_display, fl_xid(&window), RevertToParent, CurrentTime);
  XFlush(fl_display);
}

}  // namespace afx::window_internal
