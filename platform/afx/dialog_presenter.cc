#include "platform/afx/dialog_presenter.h"

#include <errno.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>

#include "platform/afx/message_box.h"
#include "platform/afx/resources.h"

namespace afx {

const ControlView* DialogView::Find(int id) const {
  for (const ControlView& control : controls) {
    if (control.id == id) return &control;
  }
  return nullptr;
}

DialogSession::~DialogSession() = default;

DialogPresenter::~DialogPresenter() = default;

// ScriptedPresenter

ScriptedPresenter::Step ScriptedPresenter::Select(int control_id, int index) {
  return [control_id, index](DialogSession& s) { return s.Select(control_id, index); };
}

ScriptedPresenter::Step ScriptedPresenter::SelectText(int control_id, CString text) {
  return [control_id, text](DialogSession& s) {
    DialogView view = s.View();
    const ControlView* list = view.Find(control_id);
    if (list == nullptr) return false;
    for (std::size_t i = 0; i < list->entries.size(); ++i) {
      if (list->entries[i] == text) return s.Select(control_id, static_cast<int>(i));
    }
    return false;
  };
}

ScriptedPresenter::Step ScriptedPresenter::Press(int button_id) {
  return [button_id](DialogSession& s) { return s.Press(button_id); };
}

ScriptedPresenter::Step ScriptedPresenter::Enter() {
  return [](DialogSession& s) { return s.Enter(); };
}

ScriptedPresenter::Step ScriptedPresenter::Escape() {
  return [](DialogSession& s) { return s.Escape(); };
}

ScriptedPresenter::Step ScriptedPresenter::CloseBox() {
  return [](DialogSession& s) { return s.CloseBox(); };
}

ScriptedPresenter::ScriptedPresenter(std::vector<Step> steps) : steps_(std::move(steps)) {}

ScriptedPresenter& ScriptedPresenter::Then(Step step) {
  steps_.push_back(std::move(step));
  return *this;
}

void ScriptedPresenter::Run(DialogSession& session) {
  ++runs_;
  while (!session.Ended() && next_ < steps_.size()) {
    views_.push_back(session.View());
    // The step may add steps; take it out first.
    Step step = steps_[next_++];
    if (!step(session)) ++failed_steps_;
  }
}

// TerminalPresenter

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

// Text as the terminal may show it: C0 and C1 control characters and DEL
// become visible ("^[", "^?", "<U+009B>"), and a byte that starts no valid
// UTF-8 sequence becomes "?".
std::string ForTerminal(const CString& text) {
  std::string out;
  const std::string& s = text.str();
  std::size_t i = 0;
  while (i < s.size()) {
    auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x20 || c == 0x7F) {
      out += '^';
      out += static_cast<char>(c ^ 0x40);
      ++i;
      continue;
    }
    if (c < 0x80) {
      out += static_cast<char>(c);
      ++i;
      continue;
    }
    // C0, C1 and F5 to FF never lead a valid sequence.
    std::size_t length = c < 0xC2 || c > 0xF4 ? 0 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : 4;
    bool valid = length != 0 && i + length <= s.size();
    for (std::size_t k = 1; valid && k < length; ++k) {
      valid = (static_cast<unsigned char>(s[i + k]) & 0xC0) == 0x80;
    }
    if (!valid) {
      out += '?';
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

// A button's text without its mnemonic marks ("&Pomoc" is "Pomoc", "&&" is "&").
std::string ButtonLabel(const CString& text) {
  std::string out;
  const std::string& s = text.str();
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '&' && i + 1 < s.size()) ++i;
    out += s[i];
  }
  return ForTerminal(CString(out));
}

bool IsClass(const ControlView& control, const char* name) { return control.class_name.CompareNoCase(name) == 0; }

const ControlView* FirstListBox(const DialogView& view) {
  for (const ControlView& control : view.controls) {
    if (IsClass(control, "LISTBOX")) return &control;
  }
  return nullptr;
}

std::string LabelOf(const DialogView& view, int id, const char* fallback) {
  const ControlView* button = view.Find(id);
  return button != nullptr && IsClass(*button, "BUTTON") ? ButtonLabel(button->text) : std::string(fallback);
}

std::string DefaultButtonLabel(const DialogView& view) {
  for (const ControlView& control : view.controls) {
    if (IsClass(control, "BUTTON") && (control.style & 0x0F) == BS_DEFPUSHBUTTON) return ButtonLabel(control.text);
  }
  return LabelOf(view, IDOK, "OK");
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

struct Key {
  enum Kind { kChar, kEnter, kEscape, kUp, kDown, kBackspace, kEnd, kOther };
  Kind kind = kOther;
  char ch = 0;
};

// Turns the bytes of the terminal into keys.
class KeyReader {
 public:
  explicit KeyReader(int fd) : fd_(fd) {}

  Key Next() {
    for (;;) {
      int b = Byte(-1);
      if (b < 0) return {Key::kEnd, 0};
      bool after_cr = last_was_cr_;
      last_was_cr_ = b == '\r';
      if (b == '\n' && after_cr) continue;  // one Enter sent as CR LF
      switch (b) {
        case '\r':
        case '\n':
          return {Key::kEnter, 0};
        case 0x1B:
          return AfterEscape();
        case 0x03:  // Ctrl-C
          return {Key::kEscape, 0};
        case 0x04:  // Ctrl-D
          return {Key::kEnd, 0};
        case 0x7F:
        case 0x08:
          return {Key::kBackspace, 0};
        default:
          return {Key::kChar, static_cast<char>(b)};
      }
    }
  }

 private:
  static constexpr int kTimeout = -2;
  static constexpr int kGone = -1;
  // How long the rest of an escape sequence may take to arrive after ESC.
  static constexpr int kSequenceWaitMs = 50;

  // The next byte; kGone at the end of input or on an error, kTimeout when
  // none came within timeout_ms (-1: wait as long as it takes).
  int Byte(int timeout_ms) {
    if (pushback_ >= 0) return std::exchange(pushback_, -1);
    if (gone_) return kGone;
    for (;;) {
      pollfd p{fd_, POLLIN, 0};
      int ready = ::poll(&p, 1, timeout_ms);
      if (ready < 0 && errno == EINTR) continue;
      if (ready == 0) return kTimeout;
      if (ready < 0) break;
      unsigned char c = 0;
      ssize_t n = ::read(fd_, &c, 1);
      if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
      if (n == 1) return c;
      break;
    }
    gone_ = true;
    return kGone;
  }

  Key AfterEscape() {
    int next = Byte(kSequenceWaitMs);
    if (next != '[' && next != 'O') {
      if (next >= 0) pushback_ = next;
      return {Key::kEscape, 0};
    }
    // A control sequence: parameters, then one final byte.
    for (int i = 0; i < 16; ++i) {
      int b = Byte(kSequenceWaitMs);
      if (b < 0) break;
      if (b >= 0x40 && b <= 0x7E) {
        if (b == 'A') return {Key::kUp, 0};
        if (b == 'B') return {Key::kDown, 0};
        break;
      }
    }
    return {Key::kOther, 0};
  }

  int fd_;
  int pushback_ = -1;
  bool gone_ = false;
  bool last_was_cr_ = false;
};

class TerminalRun {
 public:
  TerminalRun(DialogSession& session, int in_fd, int out_fd) : session_(session), out_fd_(out_fd), keys_(in_fd) {}

  void Run() {
    DrawAll();
    while (!session_.Ended()) {
      Key key = keys_.Next();
      DialogView view = session_.View();
      const ControlView* list = FirstListBox(view);
      if (key.kind != Key::kChar || key.ch < '0' || key.ch > '9') pending_ = 0;
      switch (key.kind) {
        case Key::kEnd:
          // No more input: the dialog is closed as by its close box.
          if (!session_.CloseBox()) session_.Escape();
          return;
        case Key::kEnter:
          session_.Enter();
          if (!session_.Ended()) DrawPrompt(view);
          break;
        case Key::kEscape:
          session_.Escape();
          if (!session_.Ended()) DrawPrompt(view);
          break;
        case Key::kUp:
        case Key::kDown:
          if (list != nullptr && !list->entries.empty()) {
            int count = static_cast<int>(list->entries.size());
            int at = list->selection;
            at = key.kind == Key::kDown ? (at < 0 ? 0 : std::min(at + 1, count - 1))
                                        : (at < 0 ? count - 1 : std::max(at - 1, 0));
            SelectAndShow(*list, at);
          }
          break;
        case Key::kChar:
          if (key.ch == 'q' || key.ch == 'Q') {
            session_.Escape();
            if (!session_.Ended()) DrawPrompt(view);
          } else if (key.ch >= '0' && key.ch <= '9') {
            Digit(list, key.ch - '0');
          }
          break;
        case Key::kBackspace:
        case Key::kOther:
          break;
      }
    }
  }

 private:
  void Write(const std::string& text) { WriteAll(out_fd_, text); }

  void DrawAll() {
    DialogView view = session_.View();
    std::string out = "\n" + ForTerminal(view.caption) + "\n\n";
    if (const ControlView* list = FirstListBox(view)) {
      for (std::size_t i = 0; i < list->entries.size(); ++i) {
        out += static_cast<int>(i) == list->selection ? "> " : "  ";
        out += std::to_string(i + 1) + ".";
        if (!list->entries[i].IsEmpty()) out += " " + ForTerminal(list->entries[i]);
        out += "\n";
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
    std::string out;
    if (FirstListBox(view) != nullptr) out += "Numer: zaznaczenie pozycji, strzałki: zmiana, ";
    out += "Enter: " + DefaultButtonLabel(view) + ", Esc lub q: " + LabelOf(view, IDCANCEL, "Anuluj") + "\n";
    Write(out);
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
    std::string out = "Zaznaczono " + std::to_string(index + 1) + ".";
    const CString& entry = list.entries[static_cast<std::size_t>(index)];
    if (!entry.IsEmpty()) out += " " + ForTerminal(entry);
    Write(out + "\n");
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

// The presenter choice

namespace {

struct Choice {
  bool automatic = true;
  DialogPresenter* presenter = nullptr;
};

Choice& CurrentChoice() {
  static Choice choice;
  return choice;
}

}  // namespace

void SetDialogPresenter(DialogPresenter* presenter) { CurrentChoice() = Choice{false, presenter}; }

void SetAutomaticDialogPresenter() { CurrentChoice() = Choice{}; }

DialogPresenter* ChosenDialogPresenter() {
  const Choice& choice = CurrentChoice();
  if (!choice.automatic) return choice.presenter;
  if (::isatty(STDIN_FILENO) != 1 || ::isatty(STDOUT_FILENO) != 1) return nullptr;
  static TerminalPresenter terminal(STDIN_FILENO, STDOUT_FILENO);
  return &terminal;
}

ScopedDialogPresenter::ScopedDialogPresenter(DialogPresenter* presenter)
    : automatic_(CurrentChoice().automatic), previous_(CurrentChoice().presenter) {
  SetDialogPresenter(presenter);
}

ScopedDialogPresenter::~ScopedDialogPresenter() { CurrentChoice() = Choice{automatic_, previous_}; }

}  // namespace afx
