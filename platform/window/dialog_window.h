// A running dialog as a window: one widget per control of the dialog's
// view, placed by its layout, each user action handed to the session, and
// the widgets brought up to date from the session's view after each one.
// Control classes: LISTBOX (ListBoxWidget), BUTTON (push buttons, check
// boxes, radio buttons and group boxes by their style), STATIC (text, left,
// centred or right), EDIT (shown, read only: the session takes no typed
// text), others as a framed box with their text. WS_VISIBLE and WS_DISABLED
// are honoured; only WS_TABSTOP controls take the focus by Tab.
//
// Keys of the dialog: Enter presses the focused push button, else the
// default button (IDOK when there is none); Esc is the dialog's Esc; Tab and
// Shift+Tab move the focus; Alt and a control's mnemonic letter ("&Pomoc":
// Alt+P) press that button or, for a static text, move the focus to the
// control after it; the letter alone does the same while the focus is on a
// button. The close box is the dialog's close box.
#pragma once

#include <vector>

#include <FL/Fl_Double_Window.H>

#include "platform/afx/dialog_presenter.h"
#include "platform/window/dialog_layout.h"

namespace afx::window_internal {

class ListBoxWidget;

class DialogWindow : public Fl_Double_Window {
 public:
  DialogWindow(DialogSession& session, const DialogView& view, const DialogLayout& layout);

  int handle(int event) override;

 private:
  struct Control {
    int id = 0;
    bool is_button = false;
    bool is_static = false;
    unsigned mnemonic = 0;
    Fl_Widget* widget = nullptr;
    ListBoxWidget* list = nullptr;
  };

  Fl_Widget* AddControl(const ControlView& control, const PixelRect& rect, const DialogLayout& layout, Control* out);
  // A push button, check box, radio button or group box, by the style.
  static Fl_Widget* AddButton(const ControlView& control, const PixelRect& rect, Control* out);
  // A static text, aligned by the style.
  static Fl_Widget* AddStatic(const ControlView& control, const PixelRect& rect, Control* out);
  bool Key();
  bool Mnemonic(unsigned letter);
  bool FocusOnButton() const;
  void Press(int id);
  void Select(int id, int index);
  // After an action: hides the window when the dialog has ended, else shows
  // what the dialog holds now.
  void Sync();
  static void Closed(Fl_Widget* widget, void* data);

  DialogSession& session_;
  std::vector<Control> controls_;
};

}  // namespace afx::window_internal
