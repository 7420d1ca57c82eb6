// WindowPresenter: shows a dialog as a desktop window on the X display that
// DISPLAY names, and the platform's message boxes as windows while it runs.
// Any dialog template becomes a window: its controls in their classes, at
// the positions and sizes of the template in dialog units of the template's
// font, in its tab order, with its caption, default button, sorted list and
// mnemonics (dialog_window.h tells the keys). The dialog is modal and runs
// on the caller's thread: Run returns when the dialog has ended.
//
// Like every window of the toolkit, the presenter is for one thread at a
// time. Without a display Run does nothing (DoModal then closes the dialog as by
// Esc); a host that wants another presenter then asks DisplayReachable
// first. The toolkit keeps the display for the rest of the process once a
// window was shown.
#pragma once

#include <string>

#include "platform/afx/dialog_presenter.h"
#include "platform/afx/types.h"

namespace afx {

class AFX_EXPORT WindowPresenter : public DialogPresenter {
 public:
  // message_title: the caption of the message boxes shown while a dialog
  // runs, the program's name as the platform shows its application's name.
  explicit WindowPresenter(std::string message_title);

  // Whether a window can be shown: a display is open already, or DISPLAY
  // names one that answers now.
  static bool DisplayReachable();

  void Run(DialogSession& session) override;

 private:
  std::string message_title_;
};

}  // namespace afx
