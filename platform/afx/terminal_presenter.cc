#include "platform/afx/terminal_presenter.h"

#include <errno.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <string>

#include "platform/afx/key_reader.h"
#include "platform/afx/platform_strings.h"
#include "platform/afx/resources.h"
#include "platform/afx/terminal_text.h"
#include "platform/afx/window_styles.h"

namespace afx {
namespace {

void WriteAll(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // the terminal is gone; nothing more can be shown
    done += static_cast<std::size_t>(n);
  }
}

std::string PlatformText(UINT id) { return ShownString(id).str(); }

// A button's text without its mnemonic marks ("&Pomoc" is "Pomoc", "&&" is "&").
std::string ButtonLabel(const CString& text) {
  std::string out;
  const std::string& s = text.str();
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '&' && i + 1 < s.size()) ++i;
    out += s[i];
  }
  return ForTerminal(out);
}

bool IsClass(const ControlView& control, const char* name) { return control.class_name.CompareNoCase(name) == 0; }

const ControlView* FirstListBox(const DialogView& view) {
  for (const ControlView& control : view.controls) {
    if (IsClass(control, "LISTBOX")) return &control;
  }
  return nullptr;
}

// The label of button id, or the platform's string fallback_id when the
// dialog has no such button.
std::string LabelOf(const DialogView& view, int id, UINT fallback_id) {
  const ControlView* button = view.Find(id);
  return button != nullptr && IsClass(*button, "BUTTON") ? ButtonLabel(button->text) : PlatformText(fallback_id);
}

std::string DefaultButtonLabel(const DialogView& view) {
  for (const ControlView& control : view.controls) {
    if (IsClass(control, "BUTTON") && IsDefaultPushButton(control.style)) return ButtonLabel(control.text);
  }
  return LabelOf(view, IDOK, AFX_IDS_OK_LABEL);
}

// Entry index of a list as the terminal shows it: its number, then its
// text unless it is empty ("2. /dane/b", "3.").
std::string EntryLine(const ControlView& list, std::size_t index) {
  std::string line = std::to_string(index + 1) + ".";
  if (!list.entries[index].IsEmpty()) line += " " + ForTerminal(list.entries[index].str());
  return line;
}

// Non-canonical input without echo and without signal keys for as long as
// it lives; nothing is changed on a descriptor that is no terminal.
class RawInput {
 public:
  explicit RawInput(int fd) : fd_(fd) {
    if (::tcgetattr(fd_, &saved_) != 0) return;
    termios raw = saved_;
    raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ISIG | IEXTEN);
    raw.c_iflag &= ~static_cast<tcflag_t>(ICRNL | INLCR | IXON);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    active_ = ::tcsetattr(fd_, TCSANOW, &raw) == 0;
  }
  ~RawInput() {
    if (active_) ::tcsetattr(fd_, TCSANOW, &saved_);
  }
  RawInput(const RawInput&) = delete;
  RawInput& operator=(const RawInput&) = delete;

 private:
  int fd_;
  termios saved_{};
  bool active_ = false;
};

// One run of the presenter over one dialog: draws it, then turns each key
// into the user's action until the dialog ends or the input does.
class TerminalRun {
 public:
  TerminalRun(DialogSession& session, int in_fd, int out_fd) : session_(session), out_fd_(out_fd), keys_(in_fd) {}

  void Run() {
    DrawAll();
    while (!session_.Ended()) {
      if (!Act(keys_.Next())) return;
    }
  }

 private:
  // Acts on one key; false when the input has ended.
  bool Act(const Key& key) {
    DialogView view = session_.View();
    const ControlView* list = FirstListBox(view);
    const bool digit = key.kind == Key::kChar && key.ch >= '0' && key.ch <= '9';
    if (!digit) pending_ = 0;
    switch (key.kind) {
      case Key::kEnd:
        // No more input: the dialog is closed as by its close box.
        if (!session_.CloseBox()) session_.Escape();
        return false;
      case Key::kEnter:
        session_.Enter();
        PromptAgain(view);
        break;
      case Key::kEscape:
        session_.Escape();
        PromptAgain(view);
        break;
      case Key::kUp:
      case Key::kDown:
        Move(list, key.kind == Key::kDown);
        break;
      case Key::kChar:
        if (key.ch == 'q' || key.ch == 'Q') {
          session_.Escape();
          PromptAgain(view);
        } else if (digit) {
          Digit(list, key.ch - '0');
        }
        break;
      case Key::kBackspace:
      case Key::kOther:
        break;
    }
    return true;
  }

  void Write(const std::string& text) { WriteAll(out_fd_, text); }

  void DrawAll() {
    DialogView view = session_.View();
    std::string out = "\n" + ForTerminal(view.caption.str()) + "\n\n";
    if (const ControlView* list = FirstListBox(view)) {
      for (std::size_t i = 0; i < list->entries.size(); ++i) {
        out += static_cast<int>(i) == list->selection ? "> " : "  ";
        out += EntryLine(*list, i) + "\n";
      }
      out += "\n";
    }
    std::string buttons;
    for (const ControlView& control : view.controls) {
      if (!IsClass(control, "BUTTON")) continue;
      if (!buttons.empty()) buttons += "  ";
      buttons += "[ " + ButtonLabel(control.text) + " ]";
    }
    if (!buttons.empty()) out += buttons + "\n";
    Write(out);
    DrawPrompt(view);
  }

  void DrawPrompt(const DialogView& view) {
    CString prompt;
    AfxFormatString2(prompt, FirstListBox(view) != nullptr ? AFX_IDS_TERMINAL_LIST_PROMPT : AFX_IDS_TERMINAL_PROMPT,
                     DefaultButtonLabel(view).c_str(), LabelOf(view, IDCANCEL, AFX_IDS_CANCEL_LABEL).c_str());
    Write(prompt.str() + "\n");
  }

  // After an action that may have left the dialog open (a refused OK).
  void PromptAgain(const DialogView& view) {
    if (!session_.Ended()) DrawPrompt(view);
  }

  // The arrows: down from no selection picks the first entry, up the last;
  // both stop at the ends.
  void Move(const ControlView* list, bool down) {
    if (list == nullptr || list->entries.empty()) return;
    int count = static_cast<int>(list->entries.size());
    int at = list->selection;
    at = down ? (at < 0 ? 0 : std::min(at + 1, count - 1)) : (at < 0 ? count - 1 : std::max(at - 1, 0));
    SelectAndShow(*list, at);
  }

  // Typed digits pick entries: a digit extends the number typed so far while
  // an entry of the longer number exists, else it starts a new number.
  void Digit(const ControlView* list, int digit) {
    if (list == nullptr) return;
    long count = static_cast<long>(list->entries.size());
    long longer = pending_ * 10 + digit;
    if (pending_ > 0 && longer <= count) {
      pending_ = longer;
    } else if (digit >= 1 && digit <= count) {
      pending_ = digit;
    } else {
      pending_ = 0;
      Write("\a");
      return;
    }
    SelectAndShow(*list, static_cast<int>(pending_ - 1));
  }

  void SelectAndShow(const ControlView& list, int index) {
    if (!session_.Select(list.id, index)) return;
    CString said;
    AfxFormatString1(said, AFX_IDS_TERMINAL_SELECTED, EntryLine(list, static_cast<std::size_t>(index)).c_str());
    Write(said.str() + "\n");
  }

  DialogSession& session_;
  int out_fd_;
  KeyReader keys_;
  long pending_ = 0;
};

}  // namespace

TerminalPresenter::TerminalPresenter(int in_fd, int out_fd) : in_fd_(in_fd), out_fd_(out_fd) {}

void TerminalPresenter::Run(DialogSession& session) {
  RawInput raw(in_fd_);
  TerminalRun run(session, in_fd_, out_fd_);
  run.Run();
  WriteAll(out_fd_, "\n");
}

}  // namespace afx
