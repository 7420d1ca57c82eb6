/*
 * Turns a message box request into a modal window, runs the toolkit's event loop until it is
 * answered and returns the button's id. The request's type picks the buttons, the icon and the
 * meaning of Esc; the text is cleaned and measured before the window exists, because its size
 * follows from them. Keys, button callbacks and the close box all end in Answer, which stores the
 * id and hides the window, and hiding is what stops the loop. The display must be open before the
 * text is measured.
 */
#include "platform/window/message_box_window.h"

#include <algorithm>
#include <memory>
#include <vector>

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Double_Window.H>
#include <FL/fl_draw.H>

#include "platform/window/display.h"
#include "platform/window/plain_label.h"
#include "platform/window/push_button_widget.h"

namespace afx::window_internal {
namespace {

struct ButtonInfo {
  int id;
  const char* label;
};

// The order matters: the first entry becomes the default button. An unlisted type gets a lone OK,
// so the list is never empty, which the width sum in LayOutBox relies on.
std::vector<ButtonInfo> ButtonsOf(UINT type) {
  switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL:
      return {{IDOK, "OK"}, {IDCANCEL, "Anuluj"}};
    case MB_YESNO:
      return {{IDYES, "&Tak"}, {IDNO, "&Nie"}};
    default:
      return {{IDOK, "OK"}};
  }
}

// The answer of Esc and the close box, 0 for none.
int EscapeAnswer(UINT type) {
  switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL:
      return IDCANCEL;
    case MB_YESNO:
      return 0;
    default:
      return IDOK;
  }
}

constexpr int kFontSize = 12;
constexpr int kMargin = 14;
constexpr int kIconSize = 32;
constexpr int kButtonWidth = 80;
constexpr int kButtonHeight = 25;
constexpr int kButtonGap = 8;
constexpr int kMaxTextWidth = 420;

class MessageBoxWindow : public Fl_Double_Window {
 public:
  MessageBoxWindow(int w, int h, UINT type) : Fl_Double_Window(w, h), type_(type) {}

  int handle(int event) override {
    // Alt is not in the mask, so a mnemonic works with or without it, while Ctrl and Meta
    // combinations go on to the toolkit.
    if (event == FL_KEYBOARD && Fl::event_state(FL_CTRL | FL_META) == 0) {
      int key = Fl::event_key();
      if (key == FL_Escape) {
        // Where Esc has no answer the key is still consumed, and the box stays open.
        if (EscapeAnswer(type_) != 0) Answer(EscapeAnswer(type_));
        return 1;
      }
      if (key == FL_Enter || key == FL_KP_Enter) {
        for (const auto& [id, button] : buttons_) {
          if (button->PressedByEnter()) Answer(id);
        }
        return 1;
      }
      unsigned letter = FirstLetter(Fl::event_text() ? Fl::event_text() : "");
      for (const auto& [id, button] : buttons_) {
        // A key without text gives letter 0, and so does the mnemonic of a label without "&" such
        // as "OK"; without the zero test such a key would press OK.
        if (letter != 0 && MnemonicKey(button->label()) == letter) {
          Answer(id);
          return 1;
        }
      }
    }
    return Fl_Double_Window::handle(event);
  }

  void Add(int id, PushButtonWidget* button) {
    buttons_.push_back({id, button});
    button->callback([](Fl_Widget* widget, void* data) {
      // The id travels inside the data pointer itself, so nothing has to be allocated or freed.
      // The cast holds because the buttons are direct children of this window.
      auto* box = static_cast<MessageBoxWindow*>(widget->window());
      box->Answer(static_cast<int>(reinterpret_cast<std::intptr_t>(data)));
    }, reinterpret_cast<void*>(static_cast<std::intptr_t>(id)));
  }

  void Answer(int id) {
    answer_ = id;
    hide();
  }
  int answer() const { return answer_; }
  UINT type() const { return type_; }

 private:
  UINT type_;
  // Not owned: the window deletes the buttons as its child widgets.
  std::vector<std::pair<int, PushButtonWidget*>> buttons_;
  int answer_ = 0;
};

const char* IconText(UINT type) {
  switch (type & 0xF0) {
    case MB_ICONERROR:
      return "X";
    case MB_ICONWARNING:
      return "!";
    case MB_ICONINFORMATION:
      return "i";
    default:
      return nullptr;
  }
}

// Each line of text made safe to draw; the line breaks stay.
std::string DrawableLines(const std::string& text) {
  std::string lines;
  std::size_t start = 0;
  for (;;) {
    std::size_t end = text.find('\n', start);
    // The text is split first because DrawableText would turn a line break into visible
    // characters.
    lines += DrawableText(CString(text.substr(start, end == std::string::npos ? std::string::npos : end - start)));
    if (end == std::string::npos) break;
    lines += '\n';
    start = end + 1;
  }
  return lines;
}

// Where the parts of a message box go: the text (beside the icon, when
// there is one) above a centred row of buttons.
struct BoxLayout {
  int text_w = 0;
  int body_h = 0;  // the text's or the icon's height, whichever is more
  int icon_w = 0;  // the icon and the gap after it, 0 without one
  int buttons_w = 0;
  int w = 0;
  int h = 0;
};

BoxLayout LayOutBox(const std::string& lines, bool with_icon, std::size_t buttons) {
  BoxLayout box;
  fl_font(FL_HELVETICA, kFontSize);
  box.text_w = kMaxTextWidth;
  int text_h = 0;
  // Takes text_w as the wrapping width and overwrites it with the width really used. The font set
  // above must match the one in AddMessage, or the text may not fit its box.
  fl_measure(lines.c_str(), box.text_w, text_h, 0);
  box.text_w = std::max(box.text_w, 1);
  box.icon_w = with_icon ? kIconSize + kMargin : 0;
  // Two buttons take 2 * 80 + 8 = 168 pixels, so with both margins the box is at least 196 wide.
  box.buttons_w = static_cast<int>(buttons) * kButtonWidth + static_cast<int>(buttons - 1) * kButtonGap;
  box.body_h = std::max(text_h, with_icon ? kIconSize : 0);
  box.w = std::max(kMargin + box.icon_w + box.text_w + kMargin, kMargin + box.buttons_w + kMargin);
  box.h = kMargin + box.body_h + kMargin + kButtonHeight + kMargin;
  return box;
}

// The icon of type, in the window being built: a coloured disc with its mark.
void AddIcon(UINT type, const char* icon) {
  // A new widget joins the group still open for building, so this must run before window.end().
  auto* mark = new Fl_Box(kMargin, kMargin, kIconSize, kIconSize);
  mark->box(FL_OVAL_BOX);
  mark->color((type & 0xF0) == MB_ICONERROR ? FL_RED : (type & 0xF0) == MB_ICONWARNING ? FL_YELLOW : FL_BLUE);
  mark->labelcolor((type & 0xF0) == MB_ICONWARNING ? FL_BLACK : FL_WHITE);
  mark->labelfont(FL_HELVETICA_BOLD);
  mark->labelsize(20);
  mark->labeltype(kPlainLabel);
  // The label is not copied; the mark is a string literal and outlives the widget.
  mark->label(icon);
}

void AddMessage(const std::string& lines, const BoxLayout& box) {
  auto* message = new Fl_Box(kMargin + box.icon_w, kMargin, box.text_w, box.body_h);
  message->labeltype(kPlainLabel);
  message->labelfont(FL_HELVETICA);
  message->labelsize(kFontSize);
  message->align(FL_ALIGN_LEFT | FL_ALIGN_INSIDE);
  message->copy_label(lines.c_str());
}

// The buttons along the bottom, the first one the default.
void AddButtons(MessageBoxWindow& window, const std::vector<ButtonInfo>& buttons, const BoxLayout& box) {
  int button_x = (box.w - box.buttons_w) / 2;
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    auto* button =
        new PushButtonWidget(button_x, box.h - kMargin - kButtonHeight, kButtonWidth, kButtonHeight, i == 0);
    button->labelsize(kFontSize);
    button->copy_label(buttons[i].label);
    window.Add(buttons[i].id, button);
    button_x += kButtonWidth + kButtonGap;
  }
}

}  // namespace

int ShowMessageBoxWindow(const MessageBoxRequest& request, const std::string& title) {
  std::string lines = DrawableLines(request.text.str());
  std::vector<ButtonInfo> buttons = ButtonsOf(request.type);
  const char* icon = IconText(request.type);
  BoxLayout box = LayOutBox(lines, icon != nullptr, buttons.size());

  MessageBoxWindow window(box.w, box.h, request.type);
  // Copied, since the drawable title is a temporary that ends with this statement.
  window.copy_label(DrawableText(CString(title.c_str())).c_str());
  if (icon != nullptr) AddIcon(request.type, icon);
  AddMessage(lines, box);
  AddButtons(window, buttons, box);
  window.end();
  window.size_range(box.w, box.h, box.w, box.h);
  // Replaces the toolkit's default callback, which would hide the window even where a button must
  // be chosen.
  window.callback([](Fl_Widget* widget, void*) {
    auto* self = static_cast<MessageBoxWindow*>(widget);
    // The close box.
    if (EscapeAnswer(self->type()) != 0) self->Answer(EscapeAnswer(self->type()));
  });
  window.set_modal();
  window.position((Fl::w() - box.w) / 2, (Fl::h() - box.h) / 2);
  ShowWithFocus(window);
  while (window.shown()) Fl::wait();
  Fl::flush();
  if (window.answer() != 0) return window.answer();
  // Reached when the window was hidden without Answer; a Yes/No box then counts as No.
  return EscapeAnswer(request.type) != 0 ? EscapeAnswer(request.type) : IDNO;
}

}  // namespace afx::window_internal
