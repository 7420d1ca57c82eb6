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

struct ButtonSpec {
  int id;
  const char* label;
};

std::vector<ButtonSpec> ButtonsOf(UINT type) {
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
    if (event == FL_KEYBOARD && Fl::event_state(FL_CTRL | FL_META) == 0) {
      int key = Fl::event_key();
      if (key == FL_Escape) {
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

}  // namespace

int ShowMessageBoxWindow(const MessageBoxRequest& request, const std::string& title) {
  // Each line made safe to draw; the line breaks stay.
  std::string lines;
  const std::string& text = request.text.str();
  std::size_t start = 0;
  for (;;) {
    std::size_t end = text.find('\n', start);
    lines += DrawableText(CString(text.substr(start, end == std::string::npos ? std::string::npos : end - start)));
    if (end == std::string::npos) break;
    lines += '\n';
    start = end + 1;
  }
  std::vector<ButtonSpec> specs = ButtonsOf(request.type);
  const char* icon = IconText(request.type);

  fl_font(FL_HELVETICA, kFontSize);
  int text_w = kMaxTextWidth;
  int text_h = 0;
  fl_measure(lines.c_str(), text_w, text_h, 0);
  text_w = std::max(text_w, 1);
  int icon_w = icon != nullptr ? kIconSize + kMargin : 0;
  int buttons_w = static_cast<int>(specs.size()) * kButtonWidth + static_cast<int>(specs.size() - 1) * kButtonGap;
  int body_h = std::max(text_h, icon != nullptr ? kIconSize : 0);
  int w = std::max(kMargin + icon_w + text_w + kMargin, kMargin + buttons_w + kMargin);
  int h = kMargin + body_h + kMargin + kButtonHeight + kMargin;

  MessageBoxWindow window(w, h, request.type);
  window.copy_label(DrawableText(CString(title.c_str())).c_str());
  if (icon != nullptr) {
    auto* mark = new Fl_Box(kMargin, kMargin, kIconSize, kIconSize);
    mark->box(FL_OVAL_BOX);
    mark->color((request.type & 0xF0) == MB_ICONERROR ? FL_RED : (request.type & 0xF0) == MB_ICONWARNING
                                                                     ? FL_YELLOW
                                                                     : FL_BLUE);
    mark->labelcolor((request.type & 0xF0) == MB_ICONWARNING ? FL_BLACK : FL_WHITE);
    mark->labelfont(FL_HELVETICA_BOLD);
    mark->labelsize(20);
    mark->labeltype(kPlainLabel);
    mark->label(icon);
  }
  auto* message = new Fl_Box(kMargin + icon_w, kMargin, text_w, body_h);
  message->labeltype(kPlainLabel);
  message->labelfont(FL_HELVETICA);
  message->labelsize(kFontSize);
  message->align(FL_ALIGN_LEFT | FL_ALIGN_INSIDE);
  message->copy_label(lines.c_str());
  int button_x = (w - buttons_w) / 2;
  for (std::size_t i = 0; i < specs.size(); ++i) {
    auto* button = new PushButtonWidget(button_x, h - kMargin - kButtonHeight, kButtonWidth, kButtonHeight, i == 0);
    button->labelsize(kFontSize);
    button->copy_label(specs[i].label);
    window.Add(specs[i].id, button);
    button_x += kButtonWidth + kButtonGap;
  }
  window.end();
  window.size_range(w, h, w, h);
  window.callback([](Fl_Widget* widget, void*) {
    auto* box = static_cast<MessageBoxWindow*>(widget);
    // The close box.
    if (EscapeAnswer(box->type()) != 0) box->Answer(EscapeAnswer(box->type()));
  });
  window.set_modal();
  window.position((Fl::w() - w) / 2, (Fl::h() - h) / 2);
  ShowWithFocus(window);
  while (window.shown()) Fl::wait();
  Fl::flush();
  if (window.answer() != 0) return window.answer();
  return EscapeAnswer(request.type) != 0 ? EscapeAnswer(request.type) : IDNO;
}

}  // namespace afx::window_internal
