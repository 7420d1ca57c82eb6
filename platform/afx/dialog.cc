/*
 * Builds a dialog's windows from its template and runs them modally without a window system's
 * message loop. DoModal creates the frame and its controls, calls OnInitDialog, then gives a
 * Session to the presenter, whose actions become messages to the dialog or its controls. Commands
 * go through the message map to handlers such as OnOK and OnCancel, which call EndDialog. That
 * only sets ended_ and the result; the Session reads ended_ to refuse further actions, and DoModal
 * reads both once the presenter returns.
 */
#include "platform/afx/dialog.h"

#include <memory>
#include <utility>

#include "platform/afx/dialog_presenter.h"
#include "platform/afx/list_box.h"
#include "platform/afx/message_box.h"
#include "platform/afx/resources.h"

namespace {

// The class name of a dialog's own window, as the platform names it.
constexpr const char* kDialogClass = "#32770";

// A push button: a click is the command of its identifier, sent to the
// dialog.
class ButtonWindow : public afx::Window {
 public:
  ButtonWindow(int id, CString text, DWORD style) : Window("BUTTON", id, std::move(text), style) {}

  LRESULT Proc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message != BM_CLICK) return Window::Proc(message, wParam, lParam);
    // The command carries the identifier in the low word of wParam, BN_CLICKED in the high word
    // and the button's window in lParam.
    SendMessageA(parent(), WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id()), BN_CLICKED),
                 reinterpret_cast<LPARAM>(static_cast<HWND>(this)));
    return 0;
  }
};

// Class names are matched without regard to case. A class other than these two gets a plain
// Window, so it still has its identifier, text and style and keeps its place in the tab order.
std::unique_ptr<afx::Window> CreateControl(const afx::DialogControl& control) {
  if (control.class_name.CompareNoCase("LISTBOX") == 0) {
    return std::make_unique<afx::ListBoxWindow>(control.id, control.style);
  }
  if (control.class_name.CompareNoCase("BUTTON") == 0) {
    return std::make_unique<ButtonWindow>(control.id, control.text, control.style);
  }
  return std::make_unique<afx::Window>(control.class_name, control.id, control.text, control.style);
}

}  // namespace

// What the presenter sees of the running dialog and does to it.
class CDialog::Session : public afx::DialogSession {
 public:
  Session(CDialog& dialog, const afx::DialogTemplate& dialog_template)
      : dialog_(dialog), template_(dialog_template) {}

  afx::DialogView View() const override {
    afx::DialogView view;
    HWND frame = dialog_.m_hWnd;
    if (!IsWindow(frame)) return view;
    view.caption = frame->text();
    view.style = frame->style();
    view.cx = template_.cx;
    view.cy = template_.cy;
    view.font_name = template_.font_name;
    view.font_size = template_.font_size;
    // The dialog made one child per control of its template, in its order.
    std::size_t index = 0;
    for (const auto& child : frame->children()) {
      afx::ControlView control;
      control.id = child->id();
      control.class_name = child->class_name();
      control.text = child->text();
      control.style = child->style();
      // Position and size are in the template only, so child and template entry are paired by
      // index. A child added beyond the template's controls keeps zeros.
      if (index < template_.controls.size()) {
        const afx::DialogControl& placed = template_.controls[index];
        control.x = placed.x;
        control.y = placed.y;
        control.cx = placed.cx;
        control.cy = placed.cy;
      }
      ++index;
      if (const auto* list = dynamic_cast<const afx::ListBoxWindow*>(child.get())) {
        control.entries = list->entries();
        control.selection = list->selection();
      }
      view.controls.push_back(std::move(control));
    }
    return view;
  }

  bool Ended() const override { return dialog_.ended_; }

  bool Select(int control_id, int index) override {
    if (Ended()) return false;
    auto* list = dynamic_cast<afx::ListBoxWindow*>(GetDlgItem(dialog_.m_hWnd, control_id));
    // With three entries, -1 to 2 are accepted; -1 clears the selection.
    if (list == nullptr || index < -1 || index >= static_cast<int>(list->entries().size())) return false;
    SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(static_cast<std::intptr_t>(index)), 0);
    // LB_SETCURSEL does not notify the parent on the platform, so the change a user's click would
    // report is sent here, and only for a list that asks for it.
    if ((list->style() & LBS_NOTIFY) != 0) {
      SendMessageA(dialog_.m_hWnd, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(control_id), LBN_SELCHANGE),
                   reinterpret_cast<LPARAM>(static_cast<HWND>(list)));
    }
    return true;
  }

  bool Press(int button_id) override {
    if (Ended()) return false;
    auto* button = dynamic_cast<ButtonWindow*>(GetDlgItem(dialog_.m_hWnd, button_id));
    if (button == nullptr) return false;
    SendMessageA(button, BM_CLICK, 0, 0);
    return true;
  }

  bool Enter() override {
    if (Ended()) return false;
    // The first default push button in tab order wins. Without one the command is IDOK, sent even
    // when the dialog has no such control; its window is then null.
    for (const auto& child : dialog_.m_hWnd->children()) {
      if (dynamic_cast<ButtonWindow*>(child.get()) != nullptr && IsDefaultPushButton(child->style())) {
        return Command(child->id(), child.get());
      }
    }
    return Command(IDOK, GetDlgItem(dialog_.m_hWnd, IDOK));
  }

  bool Escape() override {
    if (Ended()) return false;
    return Command(IDCANCEL, GetDlgItem(dialog_.m_hWnd, IDCANCEL));
  }

  bool CloseBox() override {
    if (Ended() || (dialog_.m_hWnd->style() & WS_SYSMENU) == 0) return false;
    SendMessageA(dialog_.m_hWnd, WM_CLOSE, 0, 0);
    return true;
  }

 private:
  // Sends the command straight to the dialog, not through a button, so Enter and Esc need no
  // button to exist.
  bool Command(int id, HWND from) {
    SendMessageA(dialog_.m_hWnd, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), BN_CLICKED),
                 reinterpret_cast<LPARAM>(from));
    return true;
  }

  CDialog& dialog_;
  // A copy: a handler may unregister the resources while the dialog runs.
  const afx::DialogTemplate template_;
};

IMPLEMENT_DYNAMIC(CDialog, CWnd)

BEGIN_MESSAGE_MAP(CDialog, CWnd)
  ON_COMMAND(IDOK, OnOK)
  ON_COMMAND(IDCANCEL, OnCancel)
END_MESSAGE_MAP()

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd) : m_nIDHelp(nIDTemplate), m_pParentWnd(pParentWnd) {}

CDialog::~CDialog() = default;

int CDialog::DoModal() {
  // One object runs one dialog at a time: a nested call from a handler, or a call while a window
  // is attached, is refused.
  if (running_ || m_hWnd != nullptr) return -1;
  const afx::DialogTemplate* dialog_template = afx::FindDialog(m_nIDHelp);
  if (dialog_template == nullptr) return -1;
  afx::DialogPresenter* presenter = afx::ChosenDialogPresenter();
  if (presenter == nullptr) return -1;

  auto frame = std::make_unique<afx::Window>(kDialogClass, 0, dialog_template->caption, dialog_template->style);
  for (const afx::DialogControl& control : dialog_template->controls) frame->AddChild(CreateControl(control));
  frame->Attach(this);
  // Must be set before OnInitDialog, because EndDialog ignores calls while running_ is false. The
  // other two fields are reset so that no result of an earlier run remains.
  running_ = true;
  ended_ = false;
  m_nModalResult = -1;
  // Destroys the windows however DoModal is left.
  struct Teardown {
    CDialog& dialog;
    std::unique_ptr<afx::Window>& windows;
    ~Teardown() {
      // The windows go first: until they are gone running_ stays true and DoModal on this object
      // is still refused.
      windows.reset();
      dialog.running_ = false;
    }
  } teardown{*this, frame};

  OnInitDialog();
  // OnInitDialog may have ended the dialog already; the presenter then never sees it.
  if (!ended_) {
    Session session(*this, *dialog_template);
    presenter->Run(session);
  }
  // The presenter gave up with the dialog open. An OnCancel override may decline to end it, in
  // which case the result is -1.
  if (!ended_) SendMessageA(m_hWnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  return ended_ ? m_nModalResult : -1;
}

BOOL CDialog::OnInitDialog() {
  // A failed exchange sets ended_ here, so DoModal skips the presenter and returns -1.
  if (!UpdateData(FALSE)) EndDialog(-1);
  return TRUE;
}

// Destroys nothing, so the calling handler can go on using the controls. If it is called again
// before DoModal returns, the last result counts.
void CDialog::EndDialog(int nResult) {
  if (!running_) return;
  ended_ = true;
  m_nModalResult = nResult;
}

void CDialog::OnOK() {
  if (!UpdateData(TRUE)) return;
  EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

LRESULT CDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CLOSE) {
    // Closing does not destroy the window but takes the same path as Cancel, so an OnCancel
    // override also decides about the close box.
    SendMessageA(m_hWnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(m_hWnd, IDCANCEL)));
    return 0;
  }
  return CWnd::WindowProc(message, wParam, lParam);
}
