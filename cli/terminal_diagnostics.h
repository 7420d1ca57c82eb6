// How tras shows the host library's diagnostics: every message as one line
// on standard error, "tras: <message>", its text written as VisibleText
// (control characters as \t, \n, \x1b...) in one call, so that lines of the
// program and of the library's message boxes never interleave mid-line; the
// progress line redrawn in place on standard error when it is a terminal
// and standard output is not (rows on the same terminal would be garbled by
// it). A signal from outside that ends the program (Ctrl-C; see
// afx/ending_signals.h) ends an open progress line before the program goes.
#pragma once

#include <memory>
#include <string_view>

#include "cli/host_names.h"
#include "host/base/diagnostics.h"
#include "platform/afx/ending_signals.h"

namespace tras_cli {

class TerminalDiagnostics : public Diagnostics {
 public:
  ~TerminalDiagnostics() override;
  void Message(std::string_view text) override;
  bool WantsProgress() const override;
  void ShowProgress(std::string_view text) override;
  void EndProgress(bool keep) override;

 private:
  std::unique_ptr<afx::ScopedEndingAction> line_ender_;  // from the first progress line on
};

// The line that ends the program on a failure (main).
void PrintErrorLine(std::string_view message);

}  // namespace tras_cli
