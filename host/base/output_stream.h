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

namespace tras_host {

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
    const std::size_t n = text.size();
    if (n > kCapacity - used_) {
      WriteSlow(text);
      return;
    }
    char* to = buffer_ + used_;
    const char* from = text.data();
    if (n <= 16) {
      // A short text, the usual piece of a row (a key, a number, a name),
      // copied as two pieces of a fixed size that may overlap: no call.
      if (n >= 8) {
        Copy<8>(to, from);
        Copy<8>(to + n - 8, from + n - 8);
      } else if (n >= 4) {
        Copy<4>(to, from);
        Copy<4>(to + n - 4, from + n - 4);
      } else if (n > 0) {
        to[0] = from[0];
        to[n / 2] = from[n / 2];
        to[n - 1] = from[n - 1];
      }
    } else {
      std::memcpy(to, from, n);
    }
    used_ += n;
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

  // Writes out everything buffered. Throws HostError (data error) when the
  // destination refuses it.
  void Flush();

  static constexpr std::size_t kCapacity = 1 << 16;
  static constexpr std::size_t kReserveMax = 1024;

 private:
  template <std::size_t kBytes>
  static void Copy(char* to, const char* from) {
    char piece[kBytes];
    std::memcpy(piece, from, kBytes);
    std::memcpy(to, piece, kBytes);
  }
  void WriteSlow(std::string_view text);
  void WriteAll(const char* data, std::size_t size);

  int fd_;
  std::string what_;
  std::size_t used_ = 0;
  char buffer_[kCapacity];
};

}  // namespace tras_host
