// MessageRecorder: for its lifetime, every message box is recorded instead
// of shown and answered with IDOK; the previous message sink comes back when
// it goes.
#pragma once

#include <vector>

#include "platform/afx/message_box.h"

namespace dbf_testing {

class MessageRecorder {
 public:
  MessageRecorder()
      : sink_([this](const afx::MessageBoxRequest& r) {
          seen.push_back(r);
          return IDOK;
        }) {}
  MessageRecorder(const MessageRecorder&) = delete;
  MessageRecorder& operator=(const MessageRecorder&) = delete;

  // The message boxes asked for so far, in order.
  std::vector<afx::MessageBoxRequest> seen;

 private:
  afx::ScopedMessageSink sink_;
};

}  // namespace dbf_testing
