// A private X server for the window tests: Xvfb on a display number that it
// picks itself (one that is free), started for the test program and stopped
// when the program ends, also when it fails or is killed.
#pragma once

#include <string>
#include <sys/types.h>

namespace window_testing {

class XServer {
 public:
  // Starts Xvfb and waits until it accepts clients; throws std::runtime_error
  // when it does not start within a minute.
  XServer();
  ~XServer();
  XServer(const XServer&) = delete;
  XServer& operator=(const XServer&) = delete;

  // ":N"
  const std::string& display() const { return display_; }

 private:
  pid_t pid_ = -1;
  std::string display_;
};

}  // namespace window_testing
