// The user at the X server: finds the top-level windows by their titles,
// waits until they have the focus, and types and clicks
// through the server's test extension (XTEST), so that the program under
// test receives real input events. Waiting is by polling for the condition
// itself, with a timeout that only guards against a hang: a minute, enough
// for a loaded two-core machine and the address-sanitised build.
#pragma once

#include <string>

namespace window_testing {

// How long a wait goes on before it fails, in milliseconds.
constexpr int kPatience = 60000;

struct ScreenRect {
  unsigned long window = 0;  // 0: not found
  int x = 0;                 // the client area on the screen
  int y = 0;
  int w = 0;
  int h = 0;
};

class XDriver {
 public:
  // Connects to display; throws std::runtime_error when it cannot.
  explicit XDriver(const std::string& display);
  ~XDriver();
  XDriver(const XDriver&) = delete;
  XDriver& operator=(const XDriver&) = delete;

  // The viewable top-level window titled title, once it is there; throws
  // std::runtime_error after timeout_ms.
  ScreenRect WaitForWindow(const std::string& title, int timeout_ms = kPatience);
  // Whether a viewable top-level window with that title is there now.
  bool HasWindow(const std::string& title);
  // Waits until window is no longer viewable; throws after timeout_ms.
  void WaitGone(unsigned long window, int timeout_ms = kPatience);

  // Waits until window has the keyboard focus (a program gives it to its
  // new window itself, or a window manager does); throws after timeout_ms.
  // Keys typed before would go elsewhere.
  void WaitForFocus(unsigned long window, int timeout_ms = kPatience);
  // Presses and releases the key of an X keysym name ("Down", "Return",
  // "a"), with Alt or Shift held when asked.
  void Key(const std::string& keysym, bool alt = false, bool shift = false);
  // Moves the mouse to (x, y) on the screen and clicks the left button
  // count times.
  void Click(int x, int y, int count = 1);
  // Turns the mouse wheel by steps notches (positive: down).
  void Wheel(int x, int y, int steps);
  // What a window manager sends when the user clicks the close box.
  void CloseBox(unsigned long window);
  // Waits until the server has handled everything sent so far.
  void Sync();

 private:
  void* display_;
};

}  // namespace window_testing
