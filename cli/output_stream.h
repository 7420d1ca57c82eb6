// OutputStream: buffered writing to a file descriptor (standard output for
// the commands). Text collects in a fixed buffer and goes out in large
// write(2) calls, so a dump of millions of rows costs a few thousand system
// calls and its memory does not grow with the table. A failed write ends the
// program with a data error rather than losing output silently.
#pragma once

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

namespace tras_cli {

class OutputStream {
 public:
  // Writes to fd, which must stay open for the object's life; nothing is
  // closed. `what` names the destination in error messages ("standard
  // output").
  explicit OutputStream(int fd, std::string what = "standard output");
  // Flushes; a failure there is reported on standard error, not thrown.
  ~OutputStream();
  OutputStream(const OutputStream&) = delete;
  OutputStream& operator=(const OutputStream&) = delete;

  void Write(std::string_view text) {
    if (text.size() <= kCapacity - used_) {
      if (!text.empty()) std::memcpy(buffer_ + used_, text.data(), text.size());
      used_ += text.size();
    } else {
      WriteSlow(text);
    }
  }
  void Put(char c) {
    if (used_ == kCapacity) Flush();
    buffer_[used_++] = c;
  }
  // Room for at least n bytes at the end of the buffer (n <= kReserveMax);
  // write there and Commit the count actually written.
  char* Reserve(std::size_t n) {
    if (kCapacity - used_ < n) Flush();
    return buffer_ + used_;
  }
  void Commit(std::size_t n) { used_ += n; }

  // Writes out everything buffered. Throws CliError (data error) when the
  // destination refuses it.
  void Flush();

  static constexpr std::size_t kCapacity = 1 << 16;
  static constexpr std::size_t kReserveMax = 1024;

 private:
  void WriteSlow(std::string_view text);
  void WriteAll(const char* data, std::size_t size);

  int fd_;
  std::string what_;
  std::size_t used_ = 0;
  char buffer_[kCapacity];
};

}  // namespace tras_cli
