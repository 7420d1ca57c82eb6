// Ending signals: the signals from outside that end the program — SIGINT,
// SIGTERM, SIGHUP and SIGQUIT (Ctrl-C, a kill, a closed terminal), SIGPIPE
// (the reader of its output gone) and SIGXFSZ (the file size limit) — and
// the little that must be done before they end it: a temporary file
// removed, a line on the terminal ended. While any action is held, one
// handler catches these signals, runs every action held and then lets the
// signal end the program as it would have.
//
// Only a signal whose disposition is the default one (ending the program)
// is caught. A signal that is ignored (nohup, a script's background job)
// stays ignored, so that nothing is removed under a program that goes on;
// one that the host handles itself (an interpreter that turns Ctrl-C into
// an exception) is left to the host, whose unwinding removes what it must.
// SIGKILL cannot be caught: the file then stays behind.
#pragma once

#include <string>
#include <string_view>

#include "platform/afx/types.h"

namespace afx {

// An action run inside the signal handler with the bytes it was given (a
// copy, zero-terminated). It may call only functions that are safe in a
// signal handler (write, unlink) and must not allocate.
using EndingAction = void (*)(const char* data);

// Holds an action for its lifetime; several may be held at once, from any
// thread (up to 64; one more throws std::length_error). data must be
// shorter than 4096 bytes (std::length_error).
class AFX_EXPORT ScopedEndingAction {
 public:
  ScopedEndingAction(EndingAction action, std::string_view data);
  ~ScopedEndingAction();
  ScopedEndingAction(const ScopedEndingAction&) = delete;
  ScopedEndingAction& operator=(const ScopedEndingAction&) = delete;

 private:
  int slot_;
};

// A file removed when an ending signal ends the program while the guard
// lives (the file itself is its owner's to remove or keep otherwise). The
// removal in the handler goes to the system directly: no Env is safe to
// call there.
class AFX_EXPORT TempFileGuard {
 public:
  explicit TempFileGuard(const std::string& path);

 private:
  ScopedEndingAction removal_;
};

}  // namespace afx
