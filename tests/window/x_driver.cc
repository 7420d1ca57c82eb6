/*
 * Acts as a user at an X server over its own Xlib connection: it looks windows up by title, polls
 * until a state is reached and injects input through XTEST. The helpers in the unnamed namespace
 * query the server, and the waiting methods repeat such queries until they succeed or a deadline
 * passes. The drivers share one set of connections and one process-wide error handler, so a window
 * may vanish between two requests without ending the program. Key events go to whatever has the
 * focus, so WaitForWindow and WaitForFocus belong before Key.
 */
#include "tests/window/x_driver.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <chrono>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>

namespace window_testing {
namespace {

Display* D(void* display) { return static_cast<Display*>(display); }

constexpr auto kPoll = std::chrono::milliseconds(10);

// The drivers' connections. A window can go between the moment a driver
// finds it and its next request about it; such an error on a driver's
// connection means "gone" and is ignored. Every other error goes to the
// handler that was in force before (the toolkit's, or Xlib's).
std::mutex& DriversLock() {
  static std::mutex lock;
  return lock;
}
std::set<Display*>& Drivers() {
  static std::set<Display*> drivers;
  return drivers;
}
XErrorHandler& PreviousHandler() {
  static XErrorHandler previous = nullptr;
  return previous;
}

int TolerantHandler(Display* d, XErrorEvent* e) {
  {
    // The lock covers just the lookup and is released before the previous handler runs, because
    // this mutex is not recursive and that handler is foreign code.
    std::lock_guard<std::mutex> hold(DriversLock());
    if (Drivers().count(d) != 0 && (e->error_code == BadWindow || e->error_code == BadMatch)) return 0;
  }
  return PreviousHandler() != nullptr ? PreviousHandler()(d, e) : 0;
}

void AddDriver(Display* d) {
  std::lock_guard<std::mutex> hold(DriversLock());
  static bool installed = false;
  // Installed once per process: a second XSetErrorHandler would return TolerantHandler itself as
  // the previous handler, and passing an error on would then recurse without end.
  if (!installed) {
    PreviousHandler() = XSetErrorHandler(TolerantHandler);
    installed = true;
  }
  Drivers().insert(d);
}

void RemoveDriver(Display* d) {
  std::lock_guard<std::mutex> hold(DriversLock());
  Drivers().erase(d);
}

std::string TitleOf(Display* d, Window w) {
  Atom net_name = XInternAtom(d, "_NET_WM_NAME", False);
  Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  std::string title;
  // The length counts 32-bit units, so 1024 reads at most 4096 bytes of title. A property of
  // another type fails the utf8 check and leaves the title empty, which leads to the older WM_NAME
  // below.
  if (XGetWindowProperty(d, w, net_name, 0, 1024, False, utf8, &type, &format, &count, &after, &data) == Success &&
      data != nullptr && type == utf8) {
    title.assign(reinterpret_cast<char*>(data), count);
  }
  if (data != nullptr) XFree(data);
  if (title.empty()) {
    char* name = nullptr;
    if (XFetchName(d, w, &name) && name != nullptr) {
      title = name;
      XFree(name);
    }
  }
  return title;
}

// The viewable child of the root titled title, or 0.
Window Find(Display* d, const std::string& title) {
  Window root = DefaultRootWindow(d), parent = 0, *children = nullptr;
  unsigned int count = 0;
  Window found = 0;
  if (XQueryTree(d, root, &root, &parent, &children, &count) == 0) return 0;
  // Children come in stacking order, bottom first, so of two viewable windows with the same title
  // the lower one is found.
  for (unsigned int i = 0; i < count && found == 0; ++i) {
    XWindowAttributes attributes;
    if (XGetWindowAttributes(d, children[i], &attributes) == 0 || attributes.map_state != IsViewable) continue;
    if (TitleOf(d, children[i]) == title) found = children[i];
  }
  if (children != nullptr) XFree(children);
  return found;
}

// Looks w up among the root's children before asking for its attributes, so an already destroyed
// window is simply not there. A failed query also counts as not viewable.
bool Viewable(Display* d, Window w) {
  Window root = DefaultRootWindow(d), parent = 0, *children = nullptr;
  unsigned int count = 0;
  bool there = false;
  if (XQueryTree(d, root, &root, &parent, &children, &count) == 0) return false;
  for (unsigned int i = 0; i < count; ++i) {
    if (children[i] != w) continue;
    XWindowAttributes attributes;
    there = XGetWindowAttributes(d, w, &attributes) != 0 && attributes.map_state == IsViewable;
  }
  if (children != nullptr) XFree(children);
  return there;
}

}  // namespace

XDriver::XDriver(const std::string& display) : display_(XOpenDisplay(display.c_str())) {
  if (display_ == nullptr) throw std::runtime_error("cannot connect to display " + display);
  int event_base, error_base, major, minor;
  if (!XTestQueryExtension(D(display_), &event_base, &error_base, &major, &minor)) {
    // The destructor does not run when a constructor throws, so the connection is closed here.
    XCloseDisplay(D(display_));
    throw std::runtime_error("the X server has no XTEST extension");
  }
  AddDriver(D(display_));
}

XDriver::~XDriver() {
  // Closing syncs with the server, so errors that arrive this late still find the connection in
  // the set and are tolerated.
  XCloseDisplay(D(display_));
  RemoveDriver(D(display_));
}

ScreenRect XDriver::WaitForWindow(const std::string& title, int timeout_ms) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  // The deadline is checked after each attempt, so even a timeout of 0 looks once.
  for (;;) {
    Window w = Find(D(display_), title);
    if (w != 0) {
      ScreenRect rect;
      rect.window = w;
      Window child;
      XWindowAttributes attributes;
      // A window that went meanwhile is looked for again.
      if (XGetWindowAttributes(D(display_), w, &attributes) != 0 &&
          XTranslateCoordinates(D(display_), w, DefaultRootWindow(D(display_)), 0, 0, &rect.x, &rect.y, &child)) {
        rect.w = attributes.width;
        rect.h = attributes.height;
        return rect;
      }
    }
    if (std::chrono::steady_clock::now() > deadline) throw std::runtime_error("no window titled '" + title + "'");
    std::this_thread::sleep_for(kPoll);
  }
}

bool XDriver::HasWindow(const std::string& title) { return Find(D(display_), title) != 0; }

void XDriver::WaitGone(unsigned long window, int timeout_ms) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  while (Viewable(D(display_), window)) {
    if (std::chrono::steady_clock::now() > deadline) throw std::runtime_error("the window stays on the screen");
    std::this_thread::sleep_for(kPoll);
  }
}

void XDriver::WaitForFocus(unsigned long window, int timeout_ms) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  for (;;) {
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(D(display_), &focus, &revert);
    // Only the window itself counts; focus on one of its children keeps the loop waiting.
    if (focus == window) return;
    if (std::chrono::steady_clock::now() > deadline) throw std::runtime_error("the window does not get the focus");
    std::this_thread::sleep_for(kPoll);
  }
}

void XDriver::Key(const std::string& keysym, bool alt, bool shift) {
  Display* d = D(display_);
  KeySym sym = XStringToKeysym(keysym.c_str());
  // Gives 0 both for an unknown name and for a keysym that no key produces. The keycode does not
  // carry the shift state: "A" and "a" usually share a key, so a capital needs shift set as well.
  KeyCode code = sym == NoSymbol ? 0 : XKeysymToKeycode(d, sym);
  if (code == 0) throw std::runtime_error("no key for '" + keysym + "'");
  KeyCode alt_code = XKeysymToKeycode(d, XK_Alt_L);
  KeyCode shift_code = XKeysymToKeycode(d, XK_Shift_L);
  // Modifiers go down before the key and come up after it in reverse order, so none stays held for
  // the next call. The last argument is a delay in milliseconds; CurrentTime is 0, meaning at
  // once.
  if (alt) XTestFakeKeyEvent(d, alt_code, True, CurrentTime);
  if (shift) XTestFakeKeyEvent(d, shift_code, True, CurrentTime);
  XTestFakeKeyEvent(d, code, True, CurrentTime);
  XTestFakeKeyEvent(d, code, False, CurrentTime);
  if (shift) XTestFakeKeyEvent(d, shift_code, False, CurrentTime);
  if (alt) XTestFakeKeyEvent(d, alt_code, False, CurrentTime);
  Sync();
}

void XDriver::Click(int x, int y, int count) {
  Display* d = D(display_);
  // Screen -1 means the one the pointer is on. The motion comes first because button events happen
  // at the pointer's position; a count of 0 only moves it.
  XTestFakeMotionEvent(d, -1, x, y, CurrentTime);
  for (int i = 0; i < count; ++i) {
    XTestFakeButtonEvent(d, 1, True, CurrentTime);
    XTestFakeButtonEvent(d, 1, False, CurrentTime);
  }
  Sync();
}

void XDriver::Wheel(int x, int y, int steps) {
  Display* d = D(display_);
  XTestFakeMotionEvent(d, -1, x, y, CurrentTime);
  // X reports wheel notches as clicks of button 4 (up) and 5 (down). Steps of -3 thus give three
  // press and release pairs of button 4, and 0 gives none.
  unsigned int button = steps > 0 ? 5 : 4;
  for (int i = 0; i < (steps > 0 ? steps : -steps); ++i) {
    XTestFakeButtonEvent(d, button, True, CurrentTime);
    XTestFakeButtonEvent(d, button, False, CurrentTime);
  }
  Sync();
}

void XDriver::CloseBox(unsigned long window) {
  Display* d = D(display_);
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  // With an empty event mask the event goes to the client that created the window. It is a request
  // that the program answers itself, so the window may still be there on return; WaitGone waits
  // for the result.
  XSendEvent(d, window, False, NoEventMask, &event);
  Sync();
}

// False keeps events already queued on this connection. The round trip covers the server only: the
// program under test may not have read its input yet.
void XDriver::Sync() { XSync(D(display_), False); }

}  // namespace window_testing
