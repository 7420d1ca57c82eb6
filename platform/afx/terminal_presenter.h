// The presenter of a terminal: a dialog drawn as lines of text, answered
// with keys.
#pragma once

#include "platform/afx/dialog_presenter.h"
#include "platform/afx/types.h"

namespace afx {

// Shows the dialog on a terminal and reads the user's keys: the caption, the
// entries of its first list box numbered from 1 in the order the box shows
// them (an empty entry as a line with its number only), and the buttons.
// Typing an entry's number selects it (digits typed one after another form
// numbers above 9 while such an entry exists), the up and down arrows move
// the selection, Enter presses the default button ("OK"), Esc, "q" or
// Ctrl-C press "Anuluj". End of input closes the dialog. Text from the
// dialog is shown as ForTerminal (terminal_text.h) makes it, so that no
// entry can send commands to the terminal; the prompts are the platform's
// strings (platform_strings.h). While it runs, the input terminal is in
// non-canonical mode without echo; it is restored on return.
class AFX_EXPORT TerminalPresenter : public DialogPresenter {
 public:
  // in_fd and out_fd (not owned) stay open while the presenter is used.
  explicit TerminalPresenter(int in_fd = 0, int out_fd = 1);
  void Run(DialogSession& session) override;

 private:
  int in_fd_;
  int out_fd_;
};

}  // namespace afx
