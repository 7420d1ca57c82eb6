/*
 * Turns terminal bytes into keys. Next takes one byte through Byte, which polls and reads the
 * descriptor, and hands an ESC over to AfterEscape, which uses short waits to tell a lone Esc from
 * a control sequence. A byte taken too far goes into pushback_, which Byte gives out before it
 * reads again.
 */
#include "platform/afx/key_reader.h"

#include <errno.h>
#include <poll.h>
#include <unistd.h>

#include <utility>

namespace afx {

Key KeyReader::Next() {
  for (;;) {
    int b = Byte(-1);
    if (b < 0) return {Key::kEnd, 0};
    bool after_cr = last_was_cr_;
    last_was_cr_ = b == '\r';
    if (b == '\n' && after_cr) continue;  // one Enter sent as CR LF
    switch (b) {
      case '\r':
      case '\n':
        return {Key::kEnter, 0};
      case 0x1B:
        return AfterEscape();
      case 0x03:  // Ctrl-C
        return {Key::kEscape, 0};
      case 0x04:  // Ctrl-D
        return {Key::kEnd, 0};
      case 0x7F:
      case 0x08:
        return {Key::kBackspace, 0};
      default:
        return {Key::kChar, static_cast<char>(b)};
    }
  }
}

int KeyReader::Byte(int timeout_ms) {
  if (pushback_ >= 0) return std::exchange(pushback_, -1);
  if (gone_) return kGone;
  for (;;) {
    pollfd p{fd_, POLLIN, 0};
    int ready = ::poll(&p, 1, timeout_ms);
    if (ready < 0 && errno == EINTR) continue;
    if (ready == 0) return kTimeout;
    if (ready < 0) break;
    unsigned char c = 0;
    ssize_t n = ::read(fd_, &c, 1);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n == 1) return c;
    break;
  }
  // Sticky: when ESC is the last byte, Next answers kEscape first and kEnd on the following call,
  // without another read.
  gone_ = true;
  return kGone;
}

Key KeyReader::AfterEscape() {
  int next = Byte(kSequenceWaitMs);
  if (next != '[' && next != 'O') {
    // ESC quickly followed by x gives kEscape now and kChar x on the next call.
    if (next >= 0) pushback_ = next;
    return {Key::kEscape, 0};
  }
  // A control sequence: parameters, then one final byte.
  for (int i = 0; i < 16; ++i) {
    int b = Byte(kSequenceWaitMs);
    if (b < 0) break;
    if (b >= 0x40 && b <= 0x7E) {
      if (b == 'A') return {Key::kUp, 0};
      if (b == 'B') return {Key::kDown, 0};
      break;
    }
  }
  return {Key::kOther, 0};
}

}  // namespace afx
