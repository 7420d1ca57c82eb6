/*
 * Draws a dialog push button whose dark frame follows the window's focus; the answer is worked out
 * afresh at each draw, so focus events need only redraw.
 */
#include "platform/window/push_button_widget.h"

#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <FL/fl_draw.H>

#include "platform/window/plain_label.h"

namespace afx::window_internal {

PushButtonWidget::PushButtonWidget(int x, int y, int w, int h, bool default_button)
    : Fl_Button(x, y, w, h), default_button_(default_button) {
  labeltype(kPlainLabel);
  set_flag(SHORTCUT_LABEL);
}

bool PushButtonWidget::PressedByEnter() const {
  // Null when nothing or another kind of widget has the focus; the default button then answers.
  auto* focused = dynamic_cast<PushButtonWidget*>(Fl::focus());
  if (focused != nullptr && focused->window() == window()) return focused == this;
  return default_button_;
}

int PushButtonWidget::handle(int event) {
  switch (event) {
    case FL_SHORTCUT:
      // 0 reports the shortcut as unused, keeping Fl_Button from acting on it.
      return 0;
    case FL_FOCUS:
    case FL_UNFOCUS:
      // Which button Enter presses may have changed.
      if (window() != nullptr) window()->redraw();
      return Fl_Button::handle(event);
    default:
      return Fl_Button::handle(event);
  }
}

void PushButtonWidget::draw() {
  Fl_Button::draw();
  if (PressedByEnter()) {
    fl_color(FL_FOREGROUND_COLOR);
    fl_rect(x(), y(), w(), h());
  }
}

}  // namespace afx::window_internal
