// StreamCapture: a file that an OutputStream writes to, read back whole, for
// tests of what the writers produce.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <string>

#include "tests/support/dbf_writer.h"
#include "tests/support/temp_dir.h"

namespace tras_testing {

class StreamCapture {
 public:
  StreamCapture() : path_(dir_.File("out")), fd_(open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600)) {}
  ~StreamCapture() { close(fd_); }
  StreamCapture(const StreamCapture&) = delete;
  StreamCapture& operator=(const StreamCapture&) = delete;

  int fd() const { return fd_; }
  // What was written so far (flush the stream first).
  std::string Text() const { return dbf_testing::ReadFile(path_); }

 private:
  dbf_testing::TempDir dir_;
  std::string path_;
  int fd_;
};

}  // namespace tras_testing
