#include "platform/window/plain_label.h"

#include <cstdio>

#include <FL/Fl.H>
#include <FL/fl_draw.H>
#include <FL/fl_utf8.h>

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

// The length of the valid UTF-8 sequence at s[i], or 0.
std::size_t SequenceLength(const std::string& s, std::size_t i) {
  auto c = static_cast<unsigned char>(s[i]);
  if (c < 0x80) return 1;
  // C0, C1 and F5 to FF never lead a valid sequence.
  std::size_t length = c < 0xC2 || c > 0xF4 ? 0 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : 4;
  if (length == 0 || i + length > s.size()) return 0;
  for (std::size_t k = 1; k < length; ++k) {
    if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return 0;
  }
  auto next = static_cast<unsigned char>(s[i + 1]);
  // Overlong forms, surrogates and code points above U+10FFFF.
  if ((c == 0xE0 && next < 0xA0) || (c == 0xED && next >= 0xA0) || (c == 0xF0 && next < 0x90) ||
      (c == 0xF4 && next >= 0x90)) {
    return 0;
  }
  return length;
}

}  // namespace

void RegisterPlainLabel() { Fl::set_labeltype(kPlainLabel, DrawPlain, MeasurePlain); }

std::string DrawableText(const CString& text) {
  const std::string& s = text.str();
  std::string out;
  std::size_t i = 0;
  while (i < s.size()) {
    auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x20 || c == 0x7F) {
      out += '^';
      out += static_cast<char>(c ^ 0x40);
      ++i;
      continue;
    }
    std::size_t length = SequenceLength(s, i);
    if (length == 0) {
      out += "\xEF\xBF\xBD";
      ++i;
      continue;
    }
    if (length == 2 && c == 0xC2 && static_cast<unsigned char>(s[i + 1]) < 0xA0) {
      char code[16];
      std::snprintf(code, sizeof code, "<U+%04X>", static_cast<unsigned>(static_cast<unsigned char>(s[i + 1])));
      out += code;
    } else {
      out.append(s, i, length);
    }
    i += length;
  }
  return out;
}

unsigned MnemonicKey(const std::string& label) {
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
  int length = 0;
  unsigned code = fl_utf8decode(text.data(), text.data() + text.size(), &length);
  return static_cast<unsigned>(fl_tolower(code));
}

}  // namespace afx::window_internal
