/*
 * Turns a dialog's view into FLTK widgets once, in the constructor, and afterwards only updates
 * them. Widget callbacks and the keys this window takes end in a call to the session followed by
 * Sync, which either hides the window or copies the session's new state back into the widgets.
 * Sync pairs controls_ with the view's controls by index, so both must keep the same order for the
 * window's whole life.
 */
#include "platform/window/dialog_window.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Check_Button.H>
#include <FL/Fl_Output.H>
#include <FL/Fl_Round_Button.H>

#include "platform/afx/resources.h"
#include "platform/afx/window_styles.h"
#include "platform/window/dialog_font.h"
#include "platform/window/list_box_widget.h"
#include "platform/window/plain_label.h"
#include "platform/window/push_button_widget.h"

namespace afx::window_internal {
namespace {

// A text or frame; prefix: whether "&" marks a mnemonic in its label.
class TextBox : public Fl_Box {
 public:
  // set_flag is protected in Fl_Widget, hence the subclass. With SHORTCUT_LABEL set, FLTK
  // underlines the letter after "&"; with it cleared, the "&" is drawn as an ordinary character.
  TextBox(int x, int y, int w, int h, bool prefix) : Fl_Box(x, y, w, h) {
    labeltype(kPlainLabel);
    if (prefix) {
      set_flag(SHORTCUT_LABEL);
    } else {
      clear_flag(SHORTCUT_LABEL);
    }
  }
};

bool IsClass(const ControlView& control, const char* name) { return control.class_name.CompareNoCase(name) == 0; }

// Keeps one string per entry in the same order, so an index reported by the list box is also the
// session's index.
std::vector<std::string> DrawableEntries(const ControlView& control) {
  std::vector<std::string> entries;
  entries.reserve(control.entries.size());
  for (const CString& e : control.entries) entries.push_back(DrawableText(e));
  return entries;
}

}  // namespace

// Fl_Double_Window's constructor makes the window the current group, so widgets created before
// end() become its children and are deleted with it. layout.controls is read with the view's
// indexes and needs at least as many elements.
DialogWindow::DialogWindow(DialogSession& session, const DialogView& view, const DialogLayout& layout)
    : Fl_Double_Window(layout.width, layout.height), session_(session) {
  // DrawableText returns a temporary, so the label has to be copied; label() would keep a pointer
  // to freed memory.
  copy_label(DrawableText(view.caption).c_str());
  DialogFont font = FontOf(view.font_name, view.font_size);
  controls_.reserve(view.controls.size());
  for (std::size_t i = 0; i < view.controls.size(); ++i) {
    Control control;
    control.id = view.controls[i].id;
    Fl_Widget* widget = AddControl(view.controls[i], layout.controls[i], layout, &control);
    widget->labelfont(font.face);
    widget->labelsize(font.size);
    DWORD style = view.controls[i].style;
    if ((style & WS_VISIBLE) == 0) widget->hide();
    if ((style & WS_DISABLED) != 0) widget->deactivate();
    // take_focus() fails on a widget without visible focus, so this also decides where the
    // mnemonic of a static text can lead. A static control is left out even when its style has
    // WS_TABSTOP.
    if ((style & WS_TABSTOP) == 0 || control.is_static) widget->clear_visible_focus();
    control.widget = widget;
    controls_.push_back(control);
  }
  end();
  // Equal minimum and maximum sizes forbid resizing, which keeps the widgets at their laid-out
  // positions.
  size_range(layout.width, layout.height, layout.width, layout.height);
  // Replaces FLTK's default callback, which would hide the window without asking the session.
  callback(Closed, this);
}

Fl_Widget* DialogWindow::AddControl(const ControlView& control, const PixelRect& rect, const DialogLayout& layout,
                                    Control* out) {
  DWORD style = control.style;
  std::string text = DrawableText(control.text);
  if (IsClass(control, "LISTBOX")) {
    // The lambda copies the id because control is a reference to the caller's view, which need not
    // live as long as the widget.
    auto* list = new ListBoxWidget(rect.x, rect.y, rect.w, rect.h, layout.list_frame, layout.list_row_height,
                                   (style & WS_VSCROLL) != 0, [this, id = control.id](int index) { Select(id, index); });
    list->SetEntries(DrawableEntries(control), control.selection);
    out->list = list;
    return list;
  }
  if (IsClass(control, "BUTTON")) return AddButton(control, rect, out);
  if (IsClass(control, "STATIC")) return AddStatic(control, rect, out);
  if (IsClass(control, "EDIT")) {
    auto* edit = new Fl_Output(rect.x, rect.y, rect.w, rect.h);
    // The text inside an Fl_Output has its own size; the labelsize set by the constructor does not
    // reach it.
    edit->textsize(layout.font_size);
    edit->value(text.c_str());
    return edit;
  }
  auto* box = new TextBox(rect.x, rect.y, rect.w, rect.h, false);
  box->box(FL_DOWN_FRAME);
  box->copy_label(text.c_str());
  out->is_static = true;
  return box;
}

Fl_Widget* DialogWindow::AddButton(const ControlView& control, const PixelRect& rect, Control* out) {
  DWORD style = control.style;
  std::string text = DrawableText(control.text);
  // The kinds are numbers, not flags, so they are masked and compared whole: BS_GROUPBOX (7)
  // contains all the bits of BS_AUTOCHECKBOX (3).
  DWORD kind = style & BS_TYPEMASK;
  out->mnemonic = MnemonicKey(text);
  Fl_Widget* widget = nullptr;
  if (kind == BS_GROUPBOX) {
    auto* box = new TextBox(rect.x, rect.y, rect.w, rect.h, true);
    // A frame type paints only its edge, so the controls lying inside the group box are not
    // covered.
    box->box(FL_ENGRAVED_FRAME);
    box->align(FL_ALIGN_TOP_LEFT | FL_ALIGN_INSIDE);
    out->is_static = true;
    widget = box;
  } else if (kind == BS_CHECKBOX || kind == BS_AUTOCHECKBOX || kind == BS_3STATE || kind == BS_AUTO3STATE) {
    widget = new Fl_Check_Button(rect.x, rect.y, rect.w, rect.h);
    out->is_button = true;
  } else if (kind == BS_RADIOBUTTON || kind == BS_AUTORADIOBUTTON) {
    widget = new Fl_Round_Button(rect.x, rect.y, rect.w, rect.h);
    out->is_button = true;
  } else {
    widget = new PushButtonWidget(rect.x, rect.y, rect.w, rect.h, kind == BS_DEFPUSHBUTTON);
    out->is_button = true;
  }
  widget->labeltype(kPlainLabel);
  widget->copy_label(text.c_str());
  if (out->is_button) {
    // The id travels inside the data pointer, so nothing has to be allocated or freed. The window
    // is found through the widget because this method is static.
    widget->callback([](Fl_Widget* w, void* data) {
      static_cast<DialogWindow*>(w->window())->Press(static_cast<int>(reinterpret_cast<std::intptr_t>(data)));
    }, reinterpret_cast<void*>(static_cast<std::intptr_t>(control.id)));
  }
  return widget;
}

Fl_Widget* DialogWindow::AddStatic(const ControlView& control, const PixelRect& rect, Control* out) {
  DWORD style = control.style;
  std::string text = DrawableText(control.text);
  bool prefix = (style & SS_NOPREFIX) == 0;
  auto* box = new TextBox(rect.x, rect.y, rect.w, rect.h, prefix);
  DWORD align = style & SS_TYPEMASK;
  // Centring is the absence of a side flag in FLTK, hence the 0. Types other than SS_CENTER and
  // SS_RIGHT go to the left.
  box->align(FL_ALIGN_TOP | FL_ALIGN_INSIDE | FL_ALIGN_WRAP |
             (align == SS_CENTER ? 0 : align == SS_RIGHT ? FL_ALIGN_RIGHT : FL_ALIGN_LEFT));
  if (prefix) out->mnemonic = MnemonicKey(text);
  box->copy_label(text.c_str());
  out->is_static = true;
  return box;
}

int DialogWindow::handle(int event) {
  // Keys that no control took come as FL_KEYBOARD, or as FL_SHORTCUT when
  // no control has the focus.
  if ((event == FL_KEYBOARD || event == FL_SHORTCUT) && Key()) return 1;
  return Fl_Double_Window::handle(event);
}

bool DialogWindow::Key() {
  int key = Fl::event_key();
  bool ctrl = Fl::event_state(FL_CTRL | FL_META) != 0;
  if (key == FL_Escape && !ctrl) {
    session_.Escape();
    Sync();
    return true;
  }
  if ((key == FL_Enter || key == FL_KP_Enter) && !ctrl) {
    // Only push buttons answer Enter themselves. is_button also covers check boxes and radio
    // buttons, so the widget's class is tested; with one of those focused, Enter goes to the
    // session.
    for (const Control& control : controls_) {
      auto* button = dynamic_cast<PushButtonWidget*>(control.widget);
      if (button != nullptr && Fl::focus() == button) {
        Press(control.id);
        return true;
      }
    }
    session_.Enter();
    Sync();
    return true;
  }
  // Returning false hands Tab to the base class, whose group navigation moves the focus.
  if (ctrl || key == FL_Tab) return false;
  const char* text = Fl::event_text();
  bool alt = Fl::event_state(FL_ALT) != 0;
  unsigned letter = 0;
  // With Alt held the letter comes from the key, not the text, and only from printable ASCII:
  // Alt+P gives 0x70, which matches "&Pomoc".
  if (alt && key >= 0x20 && key < 0x7F) {
    letter = FirstLetter(std::string(1, static_cast<char>(key)));
  } else if (!alt && text != nullptr && static_cast<unsigned char>(text[0]) >= 0x20 && FocusOnButton()) {
    // A letter alone is a mnemonic only while a button has the focus: a
    // list or an edit control takes letters itself.
    letter = FirstLetter(text);
  }
  return letter != 0 && Mnemonic(letter);
}

bool DialogWindow::FocusOnButton() const {
  for (const Control& control : controls_) {
    if (control.is_button && control.widget == Fl::focus()) return true;
  }
  return false;
}

bool DialogWindow::Mnemonic(unsigned letter) {
  for (std::size_t i = 0; i < controls_.size(); ++i) {
    const Control& control = controls_[i];
    // Disabled and hidden controls are passed over, so a later control with the same letter can
    // still answer. Among usable ones the first in dialog order wins.
    if (control.mnemonic != letter || !control.widget->active_r() || !control.widget->visible_r()) continue;
    if (control.is_button) {
      Press(control.id);
      return true;
    }
    // A static text's mnemonic leads to the next control that takes the focus.
    for (std::size_t k = i + 1; k < controls_.size(); ++k) {
      // take_focus() refuses hidden, disabled and unfocusable widgets, so the search runs on past
      // them.
      if (controls_[k].widget->take_focus()) return true;
    }
    return true;
  }
  return false;
}

void DialogWindow::Press(int id) {
  session_.Press(id);
  Sync();
}

void DialogWindow::Select(int id, int index) {
  session_.Select(id, index);
  Sync();
}

void DialogWindow::Sync() {
  // Tested first, so that an ended session is not asked for its view.
  if (session_.Ended()) {
    hide();
    return;
  }
  DialogView view = session_.View();
  std::string caption = DrawableText(view.caption);
  if (label() == nullptr || caption != label()) copy_label(caption.c_str());
  for (std::size_t i = 0; i < controls_.size() && i < view.controls.size(); ++i) {
    const ControlView& now = view.controls[i];
    Control& control = controls_[i];
    if (control.list != nullptr) {
      // SetEntries does not call the selection callback, so this update cannot lead back into
      // Select.
      control.list->SetEntries(DrawableEntries(now), now.selection);
      continue;
    }
    std::string text = DrawableText(now.text);
    // The null test must come first, since a std::string cannot be compared with a null pointer.
    if (control.widget->label() == nullptr || text != control.widget->label()) {
      control.widget->copy_label(text.c_str());
      // A text with SS_NOPREFIX has mnemonic 0 and keeps it, even when its new text contains "&".
      if (control.mnemonic != 0 || control.is_button) control.mnemonic = MnemonicKey(text);
      redraw();
    }
  }
}

void DialogWindow::Closed(Fl_Widget* widget, void* data) {
  auto* dialog = static_cast<DialogWindow*>(data);
  // FLTK runs a window's callback for the close box and also for an Escape that nothing handled;
  // the current event tells them apart.
  if (Fl::event() == FL_CLOSE) {
    dialog->session_.CloseBox();
  } else {
    dialog->session_.Escape();
  }
  dialog->Sync();
}

}  // namespace afx::window_internal
