// The terminal presenter, run in a child process on a pseudo-terminal: the
// test reads what the child shows and types keys into it.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "platform/afx/data_exchange.h"
#include "platform/afx/dialog.h"
#include "platform/afx/dialog_presenter.h"
#include "platform/afx/list_box.h"
#include "platform/afx/message_box.h"
#include "platform/afx/resources.h"

namespace {

constexpr UINT kChooseDialog = 600;
constexpr int kList = 1013;
constexpr const char* kNoChoice = "Należy wybrać zestaw danych.";

afx::ResourceSet ChooseResources() {
  const DWORD child = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
  afx::ResourceSet set;
  afx::DialogTemplate& d = set.dialogs[kChooseDialog];
  d.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
  d.caption = "Wybierz ścieżkę do zestawów danych";
  d.controls = {{kList, "LISTBOX", "", 7, 7, 297, 112, child | WS_BORDER | WS_VSCROLL | LBS_SORT | LBS_NOTIFY},
                {IDOK, "BUTTON", "OK", 310, 7, 50, 14, child | BS_DEFPUSHBUTTON},
                {IDCANCEL, "BUTTON", "Anuluj", 310, 24, 50, 14, child},
                {ID_HELP, "BUTTON", "&Pomoc", 310, 105, 50, 14, child}};
  return set;
}

// A selection dialog as the library builds one: OK insists on a choice.
class ChooseDialog : public CDialog {
 public:
  ChooseDialog(std::vector<CString> entries, CString* answer)
      : CDialog(kChooseDialog), entries_(std::move(entries)), answer_(answer) {}

 protected:
  void DoDataExchange(CDataExchange* pDX) override { DDX_Control(pDX, kList, list_); }
  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    for (const CString& e : entries_) list_.AddString(e);
    return TRUE;
  }
  void OnOK() override {
    int selected = list_.GetCurSel();
    if (selected == LB_ERR) {
      AfxMessageBox(kNoChoice, MB_OK, 0);
      return;
    }
    list_.GetText(selected, *answer_);
    CDialog::OnOK();
  }

 private:
  std::vector<CString> entries_;
  CString* answer_;
  CListBox list_;
};

// In the child: shows the dialog through the automatic presenter choice and
// reports the result, the answer and whether the terminal is back in its
// ordinary mode.
int ShowDialog(const std::vector<CString>& entries) {
  afx::ResourceSet resources = ChooseResources();
  afx::RegisterResources(&resources);
  afx::SetAutomaticDialogPresenter();
  CString answer = "(unchanged)";
  ChooseDialog dialog(entries, &answer);
  int result = dialog.DoModal();
  termios mode{};
  bool cooked = ::tcgetattr(STDIN_FILENO, &mode) == 0 && (mode.c_lflag & ICANON) != 0 && (mode.c_lflag & ECHO) != 0;
  std::printf("RESULT %d [%s]%s\n", result, answer.GetString(), cooked ? " COOKED" : "");
  std::fflush(stdout);
  afx::UnregisterResources(&resources);
  return 0;
}

struct Transcript {
  std::string output;  // everything the child wrote, without carriage returns
  int status = -1;
};

// Runs body in a child on a new pseudo-terminal (its standard input, output
// and error), types keys once ready has appeared in its output, and collects
// the output until the child ends. A child that does not end within a long
// grace period is killed, so that a fault cannot hang the test run.
Transcript OnTerminal(const std::function<int()>& body, const std::string& keys, const std::string& ready) {
  Transcript t;
  int master = -1;
  pid_t pid = ::forkpty(&master, nullptr, nullptr, nullptr);
  if (pid < 0) {
    ADD_FAILURE() << "forkpty failed";
    return t;
  }
  if (pid == 0) ::_exit(body());

  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  bool typed = false;
  std::string raw;
  for (;;) {
    if (std::chrono::steady_clock::now() > give_up) {
      ADD_FAILURE() << "the child did not finish; output so far:\n" << raw;
      ::kill(pid, SIGKILL);
      break;
    }
    pollfd p{master, POLLIN, 0};
    int ready_count = ::poll(&p, 1, 100);
    if (ready_count < 0 && errno != EINTR) break;
    if (ready_count > 0) {
      char buf[4096];
      ssize_t n = ::read(master, buf, sizeof buf);
      if (n <= 0) break;  // EIO: the child has closed the terminal
      raw.append(buf, static_cast<std::size_t>(n));
    }
    if (!typed && raw.find(ready) != std::string::npos) {
      typed = true;
      EXPECT_EQ(::write(master, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
    }
  }
  ::waitpid(pid, &t.status, 0);
  ::close(master);
  for (char c : raw) {
    if (c != '\r') t.output += c;
  }
  return t;
}

struct TerminalCase {
  const char* name;
  std::vector<CString> entries;
  std::string keys;
  std::string result;                // the child's RESULT line
  std::vector<std::string> shown;    // lines or parts of lines that appear, in this order
  std::vector<std::string> absent;   // what must not appear
  int no_choice_messages = 0;
};

const std::vector<CString> kThree = {"/dane/b", "/dane/a", "/Dane/C"};

std::vector<TerminalCase> Cases() {
  std::vector<CString> twelve;
  for (int i = 12; i >= 1; --i) {
    char name[8];
    std::snprintf(name, sizeof name, "e%02d", i);
    twelve.push_back(name);
  }
  return {
      {"number_then_enter",
       kThree,
       "2\r",
       "RESULT 1 [/dane/b] COOKED",
       {"Wybierz ścieżkę do zestawów danych", "  1. /dane/a\n  2. /dane/b\n  3. /Dane/C\n",
        "[ OK ]  [ Anuluj ]  [ Pomoc ]", "Enter: OK, Esc lub q: Anuluj", "Zaznaczono 2. /dane/b"},
       {"&Pomoc"}},
      {"enter_without_choice_keeps_the_dialog_open",
       kThree,
       "\r3\r",
       "RESULT 1 [/Dane/C] COOKED",
       {kNoChoice, "Zaznaczono 3. /Dane/C"},
       {},
       1},
      {"q_cancels", kThree, "2q", "RESULT 2 [(unchanged)] COOKED", {"Zaznaczono 2."}, {}},
      {"escape_cancels", kThree, "\x1b", "RESULT 2 [(unchanged)] COOKED", {}, {}},
      {"ctrl_d_closes", kThree, "\x04", "RESULT 2 [(unchanged)] COOKED", {}, {}},
      {"arrows_move_and_do_not_cancel", kThree, "\x1b[B\x1b[B\x1b[A\x1b[B\r", "RESULT 1 [/dane/b] COOKED", {}, {}},
      {"empty_entry_is_an_empty_line_and_can_be_chosen",
       {"x", ""},
       "1\r",
       "RESULT 1 [] COOKED",
       {"\n  1.\n  2. x\n"},
       {}},
      {"two_digit_numbers", twelve, "12\r", "RESULT 1 [e12] COOKED", {"  12. e12"}, {}},
      {"digit_without_longer_number_starts_anew", twelve, "25\r", "RESULT 1 [e05] COOKED", {"Zaznaczono 2. e02", "Zaznaczono 5. e05"}, {}},
      {"control_characters_are_shown_not_sent",
       {"zły\x1b[2J", "a\xC2\x9B" "1m", "b\xC1\x9B" "1m"},
       "\x1b",
       "RESULT 2 [(unchanged)] COOKED",
       {"  1. a<U+009B>1m", "  2. b??1m", "  3. zły^[[2J"},
       {"\x1b[2J", "\xC2\x9B", "\xC1"}},
  };
}

class TerminalPresenterTest : public ::testing::TestWithParam<int> {};

TEST_P(TerminalPresenterTest, UserTypesIntoTheDialog) {
  const TerminalCase c = Cases()[static_cast<std::size_t>(GetParam())];
  Transcript t = OnTerminal([&] { return ShowDialog(c.entries); }, c.keys, "Esc lub q");
  ASSERT_TRUE(WIFEXITED(t.status)) << t.output;
  EXPECT_EQ(WEXITSTATUS(t.status), 0);
  EXPECT_NE(t.output.find(c.result + "\n"), std::string::npos) << t.output;
  std::size_t from = 0;
  for (const std::string& part : c.shown) {
    std::size_t at = t.output.find(part, from);
    EXPECT_NE(at, std::string::npos) << "missing \"" << part << "\" in\n" << t.output;
    if (at != std::string::npos) from = at + part.size();
  }
  for (const std::string& part : c.absent) EXPECT_EQ(t.output.find(part), std::string::npos) << part;
  int messages = 0;
  for (std::size_t at = t.output.find(kNoChoice); at != std::string::npos; at = t.output.find(kNoChoice, at + 1)) {
    ++messages;
  }
  EXPECT_EQ(messages, c.no_choice_messages) << t.output;
}

INSTANTIATE_TEST_SUITE_P(Keys, TerminalPresenterTest, ::testing::Range(0, static_cast<int>(Cases().size())),
                         [](const ::testing::TestParamInfo<int>& param_info) {
                           return std::string(Cases()[static_cast<std::size_t>(param_info.param)].name);
                         });

// Without a terminal the automatic choice has no presenter: -1.
TEST(AutomaticPresenterTest, NoTerminalMeansNoPresenter) {
  pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    int null_fd = ::open("/dev/null", O_RDWR);
    ::dup2(null_fd, STDIN_FILENO);
    ::dup2(null_fd, STDOUT_FILENO);
    afx::ResourceSet resources = ChooseResources();
    afx::RegisterResources(&resources);
    afx::SetAutomaticDialogPresenter();
    CString answer;
    ChooseDialog dialog({"a", "b"}, &answer);
    int result = dialog.DoModal();
    afx::UnregisterResources(&resources);
    ::_exit(afx::ChosenDialogPresenter() == nullptr && result == -1 ? 0 : 1);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
