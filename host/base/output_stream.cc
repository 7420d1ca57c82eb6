/*
 * Sends the bytes that the inline writers gather on to the descriptor, emptying the buffer before
 * any text that does not fit so that output keeps its order.
 */
#include "host/base/output_stream.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "host/base/host_error.h"
#include "host/base/diagnostics.h"

namespace tras_host {

OutputStream::OutputStream(int fd, std::string what) : fd_(fd), what_(std::move(what)) {}

OutputStream::~OutputStream() {
  // An exception leaving a destructor would end the program, so a failure is only reported;
  // callers that must react to it call Flush first.
  try {
    Flush();
  } catch (const HostError& e) {
    CurrentDiagnostics().Message(e.what());
  }
}

void OutputStream::Flush() {
  if (used_ == 0) return;
  std::size_t n = used_;
  used_ = 0;  // a failed write is not retried by the destructor
  WriteAll(buffer_, n);
}

void OutputStream::WriteSlow(std::string_view text) {
  Flush();
  // The buffer is empty here, so 65535 bytes still fit, while 65536 or more go straight out.
  if (text.size() >= kCapacity) {
    WriteAll(text.data(), text.size());
  } else {
    std::memcpy(buffer_, text.data(), text.size());
    used_ = text.size();
  }
}

void OutputStream::WriteAll(const char* data, std::size_t size) {
  while (size > 0) {
    // A write may be partial: the loop goes on after the bytes taken.
    ssize_t w = ::write(fd_, data, size);
    if (w < 0) {
      if (errno == EINTR) continue;
      if (errno == EPIPE) {
        ThrowDataError("cannot write to " + what_ + ": the program reading it has closed it (" +
                       std::strerror(errno) + "); the output is incomplete");
      }
      ThrowDataError("cannot write to " + what_ + ": " + std::strerror(errno) +
                     "; check the free space and the destination");
    }
    data += w;
    size -= static_cast<std::size_t>(w);
  }
}

}  // namespace tras_host
