// Where tras asks its user to choose a data set (--dialog): in a window (the
// window presenter) on the X display; on a terminal (the terminal
// presenter, reading standard input and showing the dialog on standard
// error, so that standard output keeps only data); or nowhere. By default a
// window when a display is reachable, else the terminal when standard input
// and standard error are both terminals, else nowhere; the display is
// looked for only once the dialog is needed.
#pragma once

#include <string>

#include "cli/host_names.h"
#include "host/base/data_set_choice.h"

namespace tras_cli {

enum class DialogPlace { kAutomatic, kWindow, kTerminal, kNone };

// "window", "terminal" or "none"; throws a usage error for anything else.
DialogPlace ParseDialogPlace(const std::string& text);

class DialogAsker : public DataSetAsker {
 public:
  explicit DialogAsker(DialogPlace place) : place_(place) {}
  Outcome Ask(afx::DialogSession& session) override;

 private:
  DialogPlace place_;
};

}  // namespace tras_cli
