/*
 * Draws and measures labels with FLTK's "@" symbols switched off, and reduces label mnemonics and
 * typed text to lower-case code points. MnemonicKey ends in FirstLetter, so its result can be
 * compared directly with a key passed through FirstLetter.
 */
#include "platform/window/plain_label.h"

#include <FL/Fl.H>
#include <FL/fl_draw.H>
#include <FL/fl_utf8.h>

#include "platform/afx/terminal_text.h"
#include "platform/afx/utf8.h"

namespace afx::window_internal {
namespace {

void DrawPlain(const Fl_Label* label, int x, int y, int w, int h, Fl_Align align) {
  fl_font(label->font, label->size);
  fl_color(label->color);
  fl_draw(label->value, x, y, w, h, align, label->image, 0);
}

void MeasurePlain(const Fl_Label* label, int& w, int& h) {
  fl_font(label->font, label->size);
  fl_measure(label->value, w, h, 0);
}

}  // namespace

void RegisterPlainLabel() { Fl::set_labeltype(kPlainLabel, DrawPlain, MeasurePlain); }

std::string DrawableText(const CString& text) { return ForTerminal(text.str()); }

unsigned MnemonicKey(const std::string& label) {
  // Stops before the last byte, so a closing "&" marks nothing. In "A && &B" the pair is skipped
  // as a plain "&" and the result is "b".
  for (std::size_t i = 0; i + 1 < label.size(); ++i) {
    if (label[i] != '&') continue;
    if (label[i + 1] == '&') {
      ++i;
      continue;
    }
    return FirstLetter(label.substr(i + 1));
  }
  return 0;
}

unsigned FirstLetter(const std::string& text) {
  if (text.empty()) return 0;
  Utf8Char first = DecodeUtf8(text);
  // A byte that starts no character stands for itself.
  unsigned code = first.length != 0 ? static_cast<unsigned>(first.code_point) : static_cast<unsigned char>(text[0]);
  return static_cast<unsigned>(fl_tolower(code));
}

}  // namespace afx::window_internal
