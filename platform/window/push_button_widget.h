// A push button of a dialog window. Its label's "&" marks the mnemonic. The
// button that Enter would press is drawn with a dark frame: the push button
// that has the focus, else the dialog's default button. Mnemonics and
// Enter are the dialog window's; a button reacts itself only to the mouse
// and to the space bar while it has the focus.
#pragma once

#include <FL/Fl_Button.H>

namespace afx::window_internal {

class PushButtonWidget : public Fl_Button {
 public:
  PushButtonWidget(int x, int y, int w, int h, bool default_button);
  bool default_button() const { return default_button_; }
  // Whether Enter presses this button now.
  bool PressedByEnter() const;

  int handle(int event) override;
  void draw() override;

 private:
  bool default_button_;
};

}  // namespace afx::window_internal
