// Presenters: what runs the modal loop of a dialog in place of a window
// system. CDialog::DoModal builds the dialog's windows, runs OnInitDialog and
// hands a DialogSession to the presenter in force, which shows the dialog
// and acts for the user (selects entries, presses buttons, Enter, Esc, the
// close box) until the dialog ends. The host chooses the presenter:
// - its own, or a ScriptedPresenter (scripted_presenter.h: tests, and hosts
//   that answer the dialog themselves);
// - none: DoModal answers -1, as when the platform cannot create a dialog;
// - the automatic choice (in force at start): the TerminalPresenter
//   (terminal_presenter.h) when standard input and standard output are both
//   a terminal, else none.
#pragma once

#include <vector>

#include "platform/afx/cstring.h"
#include "platform/afx/types.h"

namespace afx {

// One control as a presenter sees it.
struct ControlView {
  int id = 0;
  CString class_name;  // as the dialog's template names it: "LISTBOX", "BUTTON", ...
  CString text;
  DWORD style = 0;
  // Position in the dialog and size, in dialog units, as the template gives them.
  int x = 0;
  int y = 0;
  int cx = 0;
  int cy = 0;
  std::vector<CString> entries;  // a list box's entries, in the order it shows them
  int selection = -1;            // a list box's selected index, -1 for none
};

// A dialog as a presenter sees it: its caption and its controls in tab
// order.
struct DialogView {
  CString caption;
  DWORD style = 0;
  // The size of the dialog's client area in dialog units, and the font that
  // its dialog units are measured in, as the template gives them.
  int cx = 0;
  int cy = 0;
  CString font_name;
  int font_size = 0;  // points
  std::vector<ControlView> controls;
  // The control with that identifier, or null.
  const ControlView* Find(int id) const;
};

// The running dialog, as its presenter drives it. A session exists only
// while DoModal runs its presenter. Each action does what the user's action
// does on the platform and answers false, changing nothing, when it cannot be
// done: the dialog has ended, or it has no such control or entry.
class AFX_EXPORT DialogSession {
 public:
  virtual ~DialogSession();
  virtual DialogView View() const = 0;
  virtual bool Ended() const = 0;
  // Selects entry index (-1: none) of list box control_id.
  virtual bool Select(int control_id, int index) = 0;
  // Clicks button button_id: its command goes to the dialog.
  virtual bool Press(int button_id) = 0;
  // Enter: the command of the default push button (IDOK when there is none).
  virtual bool Enter() = 0;
  // Esc: IDCANCEL.
  virtual bool Escape() = 0;
  // The close box of the caption; false for a dialog without one (no WS_SYSMENU).
  virtual bool CloseBox() = 0;
};

class AFX_EXPORT DialogPresenter {
 public:
  virtual ~DialogPresenter();
  // Shows the dialog and acts until it ends or the presenter gives up (no
  // more input). A dialog still open when Run returns is closed by DoModal
  // as by its close box.
  virtual void Run(DialogSession& session) = 0;
};

// Host's choices. SetDialogPresenter installs presenter (not owned; it must
// outlive its use; null means no presenter); SetAutomaticDialogPresenter
// returns to the automatic choice.
AFX_EXPORT void SetDialogPresenter(DialogPresenter* presenter);
AFX_EXPORT void SetAutomaticDialogPresenter();
// The presenter that a DoModal starting now uses, or null for none.
AFX_EXPORT DialogPresenter* ChosenDialogPresenter();

// Installs a presenter (null: none) for its lifetime, then puts the previous
// choice back.
class AFX_EXPORT ScopedDialogPresenter {
 public:
  explicit ScopedDialogPresenter(DialogPresenter* presenter);
  ~ScopedDialogPresenter();
  ScopedDialogPresenter(const ScopedDialogPresenter&) = delete;
  ScopedDialogPresenter& operator=(const ScopedDialogPresenter&) = delete;

 private:
  bool automatic_;
  DialogPresenter* previous_;
};

}  // namespace afx
