// Diagnostics: where the host library's words for the user go while it
// works — warnings and reports (something was left out, salvaged or shown
// differently, and the work goes on) and the progress of long steps. The
// library never writes to standard error itself: a host installs a sink of
// its own for as long as it wants one (ScopedDiagnostics), and with none
// installed the messages are dropped and no progress is drawn.
#pragma once

#include <string_view>

namespace tras_host {

class Diagnostics {
 public:
  virtual ~Diagnostics() = default;
  // One message, as the library words it: text from the data in it is as
  // stored, so that a sink that writes to a terminal must escape it.
  virtual void Message(std::string_view text) = 0;
  // Whether progress is wanted at all; without it the library computes no
  // progress text.
  virtual bool WantsProgress() const { return false; }
  // The current progress line, replacing the one before.
  virtual void ShowProgress(std::string_view text) {}
  // Ends the progress line: keep leaves its last text standing, else it
  // goes.
  virtual void EndProgress(bool keep) {}
};

// The sink in force (one that drops everything when none is installed).
// Set and read on the thread that drives the library; the library calls it
// only from there.
Diagnostics& CurrentDiagnostics();

// Installs a sink for its lifetime, restoring the one before.
class ScopedDiagnostics {
 public:
  explicit ScopedDiagnostics(Diagnostics* sink);
  ~ScopedDiagnostics();
  ScopedDiagnostics(const ScopedDiagnostics&) = delete;
  ScopedDiagnostics& operator=(const ScopedDiagnostics&) = delete;

 private:
  Diagnostics* previous_;
};

}  // namespace tras_host
