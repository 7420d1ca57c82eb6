/*
 * Turns a dialog's sizes from dialog units into pixels by measuring its font. The display must be
 * open first, and fl_font must select the font before fl_width and fl_height measure it; *layout
 * is written only on success.
 */
#include "platform/window/dialog_layout.h"

#include <FL/Fl.H>
#include <FL/fl_draw.H>

#include "platform/window/dialog_font.h"
#include "platform/window/display.h"

namespace afx {
namespace {

int MulDiv(int value, int numerator, int denominator) {
  long long product = static_cast<long long>(value) * numerator;
  // Half the denominator is added away from zero, so 42 / 4 gives 11 and -42 / 4 gives -11.
  long long half = denominator / 2;
  return static_cast<int>(product >= 0 ? (product + half) / denominator : (product - half) / denominator);
}

}  // namespace

bool LayOutDialog(const DialogView& view, DialogLayout* layout) {
  if (!window_internal::OpenDisplay()) return false;
  window_internal::DialogFont font = window_internal::FontOf(view.font_name, view.font_size);
  fl_font(font.face, font.size);
  // The platform's average width: of the 52 Latin letters, rounded.
  static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  double letters = fl_width(kLetters, 52);
  DialogLayout out;
  // This is letters / 52 rounded: a width of 338 gives (13 + 1) / 2 = 7 for an average of 6.5.
  out.base_x = static_cast<int>((letters / 26 + 1) / 2);
  out.base_y = fl_height();
  out.font_size = font.size;
  out.width = MulDiv(view.cx, out.base_x, 4);
  out.height = MulDiv(view.cy, out.base_y, 8);
  for (const ControlView& control : view.controls) {
    PixelRect rect;
    rect.x = MulDiv(control.x, out.base_x, 4);
    rect.y = MulDiv(control.y, out.base_y, 8);
    rect.w = MulDiv(control.cx, out.base_x, 4);
    rect.h = MulDiv(control.cy, out.base_y, 8);
    out.controls.push_back(rect);
  }
  out.list_row_height = fl_height() + 2;
  *layout = out;
  return true;
}

}  // namespace afx
