// The keys a user types on a terminal in non-canonical mode, read from its
// bytes: Enter (CR, LF, or CR LF sent as one), Esc, the up and down arrows
// (their control sequences), Backspace, Ctrl-C, Ctrl-D and plain
// characters.
#pragma once

#include "platform/afx/types.h"

namespace afx {

struct Key {
  enum Kind {
    kChar,       // ch holds the byte
    kEnter,
    kEscape,     // Esc alone, or Ctrl-C
    kUp,
    kDown,
    kBackspace,
    kEnd,        // Ctrl-D, the end of input or a read error
    kOther,      // a control sequence of another key
  };
  Kind kind = kOther;
  char ch = 0;
};

class AFX_EXPORT KeyReader {
 public:
  // fd (not owned) stays open while the reader is used.
  explicit KeyReader(int fd) : fd_(fd) {}
  // The next key, waiting as long as it takes. Once the input has ended,
  // every call answers kEnd.
  Key Next();

 private:
  static constexpr int kTimeout = -2;
  static constexpr int kGone = -1;
  // How long the rest of an escape sequence may take to arrive after ESC.
  static constexpr int kSequenceWaitMs = 50;

  // The next byte; kGone at the end of input or on an error, kTimeout when
  // none came within timeout_ms (-1: wait as long as it takes).
  int Byte(int timeout_ms);
  // The key that ESC starts: Esc alone, or the key of a control sequence.
  Key AfterEscape();

  int fd_;
  int pushback_ = -1;
  bool gone_ = false;
  bool last_was_cr_ = false;
};

}  // namespace afx
