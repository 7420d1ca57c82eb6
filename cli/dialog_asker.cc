/*
 * Decides where the data-set dialog is shown and runs it there. ParseDialogPlace turns the
 * option's word into a place, and Ask settles an automatic place, then hands the session to a
 * window or terminal presenter. Where nobody can be asked, the session is ended with Escape and
 * the outcome tells the caller why.
 */
#include "cli/dialog_asker.h"

#include <unistd.h>

#include "host/base/host_error.h"
#include "platform/afx/dialog_presenter.h"
#include "platform/afx/terminal_presenter.h"
#include "platform/window/window_presenter.h"

namespace tras_cli {

DialogPlace ParseDialogPlace(const std::string& text) {
  if (text == "window") return DialogPlace::kWindow;
  if (text == "terminal") return DialogPlace::kTerminal;
  if (text == "none") return DialogPlace::kNone;
  ThrowUsage("unknown dialog place '" + text + "': use --dialog window, --dialog terminal or --dialog none");
}

DataSetAsker::Outcome DialogAsker::Ask(afx::DialogSession& session) {
  DialogPlace place = place_;
  if (place == DialogPlace::kAutomatic) {
    if (afx::WindowPresenter::DisplayReachable()) {
      place = DialogPlace::kWindow;
    } else {
      // Both streams must be terminals: the answer is read from one and the dialog drawn on the
      // other.
      place = ::isatty(STDIN_FILENO) == 1 && ::isatty(STDERR_FILENO) == 1 ? DialogPlace::kTerminal : DialogPlace::kNone;
    }
  }
  switch (place) {
    case DialogPlace::kWindow:
      // This matters when --dialog window was given, since that place skips the automatic check
      // above.
      if (!afx::WindowPresenter::DisplayReachable()) {
        session.Escape();
        return Outcome::kNoDisplay;
      }
      afx::WindowPresenter("tras").Run(session);
      return Outcome::kAsked;
    case DialogPlace::kTerminal:
      afx::TerminalPresenter(STDIN_FILENO, STDERR_FILENO).Run(session);
      return Outcome::kAsked;
    case DialogPlace::kAutomatic:
    case DialogPlace::kNone:
      break;
  }
  session.Escape();
  return Outcome::kNowhere;
}

}  // namespace tras_cli
