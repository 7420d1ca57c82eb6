// TempFileGuard: a temporary file that goes also when a signal from outside
// (SIGINT, SIGTERM, SIGHUP, SIGQUIT: Ctrl-C, a kill, a closed terminal) ends
// the program while the file is being written. The handler removes the file
// and lets the signal do what it did before. SIGKILL cannot be caught: the
// file then stays behind. One guard at a time.
#pragma once

#include <signal.h>

#include <string>

namespace tras_host {

class TempFileGuard {
 public:
  explicit TempFileGuard(const std::string& path);
  // The handlers before it come back; the file itself is the owner's to
  // remove or keep.
  ~TempFileGuard();
  TempFileGuard(const TempFileGuard&) = delete;
  TempFileGuard& operator=(const TempFileGuard&) = delete;

 private:
  struct sigaction previous_[4];
};

}  // namespace tras_host
