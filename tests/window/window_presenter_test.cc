// The data-set dialog (template 140) and a dialog of every control class as
// windows on a private X server, driven by a user thread that types and
// clicks through the server while the dialog runs modally on the test's own
// thread.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/afx/dialog_presenter.h"
#include "platform/afx/resources.h"
#include "platform/window/dialog_layout.h"
#include "platform/window/window_presenter.h"
#include "res/resource.h"
#include "res/tras_resources.h"
#include "sales/wybor_zestawu_dlg.h"
#include "tests/window/x_driver.h"
#include "tests/window/x_environment.h"

namespace {

using window_testing::ScreenRect;
using window_testing::XDriver;

constexpr const char* kCaption = "Wybierz ścieżkę do zestawów danych";
constexpr const char* kMessageTitle = "Test okien";
constexpr const char* kUnchanged = "bez zmian";

afx::DialogView ViewOf(UINT template_id) {
  const afx::DialogTemplate* t = afx::FindDialog(template_id);
  if (t == nullptr) throw std::runtime_error("no dialog template " + std::to_string(template_id));
  afx::DialogView view;
  view.caption = t->caption;
  view.style = t->style;
  view.cx = t->cx;
  view.cy = t->cy;
  view.font_name = t->font_name;
  view.font_size = t->font_size;
  for (const afx::DialogControl& c : t->controls) {
    afx::ControlView control;
    control.id = c.id;
    control.class_name = c.class_name;
    control.text = c.text;
    control.style = c.style;
    control.x = c.x;
    control.y = c.y;
    control.cx = c.cx;
    control.cy = c.cy;
    view.controls.push_back(control);
  }
  return view;
}

// Where the user points: the dialog on the screen and its layout.
struct Screen {
  ScreenRect window;
  afx::DialogLayout layout;
  afx::DialogView view;

  const afx::PixelRect& Control(int id) const {
    for (std::size_t i = 0; i < view.controls.size(); ++i) {
      if (view.controls[i].id == id) return layout.controls[i];
    }
    throw std::runtime_error("no control " + std::to_string(id));
  }
  // The middle of control id on the screen.
  std::pair<int, int> Middle(int id) const {
    const afx::PixelRect& r = Control(id);
    return {window.x + r.x + r.w / 2, window.y + r.y + r.h / 2};
  }
  // The middle of visible row row (0: the top one) of list box id.
  std::pair<int, int> Row(int id, int row) const {
    const afx::PixelRect& r = Control(id);
    return {window.x + r.x + r.w / 3,
            window.y + r.y + layout.list_frame + row * layout.list_row_height + layout.list_row_height / 2};
  }
  // Rows that a list box shows in full.
  int PageRows(int id) const { return (Control(id).h - 2 * layout.list_frame) / layout.list_row_height; }
};

using Act = std::function<void(XDriver& user, const Screen& screen)>;

// Runs dialog (of template template_id, captioned caption) with the window
// presenter while act drives it from another thread; DoModal's answer. A
// failing act closes every window that is left, so that DoModal returns.
int RunDialog(CDialog& dialog, UINT template_id, const std::string& caption, const Act& act) {
  Screen screen;
  screen.view = ViewOf(template_id);
  if (!afx::LayOutDialog(screen.view, &screen.layout)) throw std::runtime_error("no display");
  afx::WindowPresenter presenter(kMessageTitle);
  afx::ScopedDialogPresenter scope(&presenter);
  std::string failure;
  std::thread user([&] {
    try {
      XDriver x(window_testing::TestDisplay());
      screen.window = x.WaitForWindow(caption);
      // The presenter gives its window the focus: no window manager runs here.
      x.WaitForFocus(screen.window.window);
      act(x, screen);
    } catch (const std::exception& e) {
      failure = e.what();
      try {
        XDriver x(window_testing::TestDisplay());
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(window_testing::kPatience);
        while ((x.HasWindow(caption) || x.HasWindow(kMessageTitle)) && std::chrono::steady_clock::now() < deadline) {
          for (const std::string& title : {std::string(kMessageTitle), caption}) {
            if (x.HasWindow(title)) x.CloseBox(x.WaitForWindow(title).window);
          }
          std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
      } catch (const std::exception&) {
      }
    }
  });
  int result = dialog.DoModal();
  user.join();
  EXPECT_EQ(failure, "");
  return result;
}

class DataSetWindowTest : public ::testing::Test {
 protected:
  void SetUp() override { afx::RegisterResources(&TrasResources()); }
  void TearDown() override { afx::UnregisterResources(&TrasResources()); }

  // The dialog over entries; its answer, with the chosen text in chosen_.
  int Run(const std::vector<std::string>& entries, const Act& act) {
    CArray<CString, CString> list;
    for (const std::string& e : entries) list.Add(CString(e.c_str()));
    chosen_ = kUnchanged;
    CWyborZestawuDlg dialog(&list, &chosen_);
    return RunDialog(dialog, IDD_WYBOR_ZESTAWU, kCaption, act);
  }

  static Act Keys(std::vector<std::string> keys) {
    return [keys](XDriver& user, const Screen&) {
      for (const std::string& k : keys) user.Key(k);
    };
  }

  CString chosen_;
};

// Polish entries, shown sorted: Alfa, Beta, Ćma, Łódź, Zebra, Zegar, Żuraw.
const std::vector<std::string> kPolish = {"Żuraw", "Zegar", "Alfa", "Łódź", "Beta", "Ćma", "Zebra"};

TEST_F(DataSetWindowTest, KeysMoveTheSelectionAndEnterChooses) {
  struct Case {
    std::vector<std::string> keys;
    const char* chosen;
  };
  const Case cases[] = {
      {{"Down"}, "Alfa"},
      {{"Down", "Down", "Down"}, "Ćma"},
      {{"Up"}, "Alfa"},
      {{"End"}, "Żuraw"},
      {{"End", "Up"}, "Zegar"},
      {{"End", "Home"}, "Alfa"},
      {{"Next"}, "Żuraw"},
      {{"Down", "Right", "Left", "Down"}, "Beta"},
      {{"b"}, "Beta"},
      {{"z"}, "Zebra"},
      {{"z", "z"}, "Zegar"},
      {{"z", "z", "z"}, "Zebra"},
      {{"End", "a"}, "Alfa"},
      {{"x", "Down"}, "Alfa"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> keys = c.keys;
    keys.push_back("Return");
    SCOPED_TRACE(::testing::PrintToString(keys));
    EXPECT_EQ(Run(kPolish, Keys(keys)), IDOK);
    EXPECT_EQ(chosen_, c.chosen);
  }
}

TEST_F(DataSetWindowTest, TabMovesTheFocusAndEnterPressesTheFocusedButton) {
  struct Case {
    std::vector<std::string> keys;
    int result;
  };
  const Case cases[] = {
      {{"Down", "Tab", "Return"}, IDOK},                 // OK
      {{"Down", "Tab", "Tab", "Return"}, IDCANCEL},      // Anuluj
      {{"Down", "Tab", "Tab", "space"}, IDCANCEL},       // Anuluj by the space bar
      {{"Down", "Tab", "Tab", "Tab", "Tab", "Down", "Return"}, IDOK},  // round to the list
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.keys));
    EXPECT_EQ(Run(kPolish, Keys(c.keys)), c.result);
  }
  // Shift+Tab goes back: from Anuluj to OK.
  EXPECT_EQ(Run(kPolish,
                [](XDriver& user, const Screen&) {
                  for (const char* k : {"Down", "Tab", "Tab"}) user.Key(k);
                  user.Key("Tab", false, true);
                  user.Key("Return");
                }),
            IDOK);
  EXPECT_EQ(chosen_, "Alfa");
}

TEST_F(DataSetWindowTest, TheMouseChoosesAndADoubleClickOnlySelects) {
  EXPECT_EQ(Run(kPolish,
                [](XDriver& user, const Screen& s) {
                  auto [x, y] = s.Row(IDC_ZESTAWY, 3);
                  user.Click(x, y);
                  auto [ok_x, ok_y] = s.Middle(IDOK);
                  user.Click(ok_x, ok_y);
                }),
            IDOK);
  EXPECT_EQ(chosen_, "Łódź");
  // A double click selects and the dialog stays: Esc still cancels it.
  EXPECT_EQ(Run(kPolish,
                [](XDriver& user, const Screen& s) {
                  auto [x, y] = s.Row(IDC_ZESTAWY, 1);
                  user.Click(x, y, 2);
                  user.Key("Escape");
                }),
            IDCANCEL);
  EXPECT_EQ(chosen_, kUnchanged);
  EXPECT_EQ(Run(kPolish,
                [](XDriver& user, const Screen& s) {
                  auto [x, y] = s.Row(IDC_ZESTAWY, 1);
                  user.Click(x, y, 2);
                  user.Key("Return");
                }),
            IDOK);
  EXPECT_EQ(chosen_, "Beta");
  // Below the last entry a click selects nothing.
  EXPECT_EQ(Run({"jeden"},
                [](XDriver& user, const Screen& s) {
                  auto [x, y] = s.Row(IDC_ZESTAWY, 3);
                  user.Click(x, y);
                  user.Key("Escape");
                }),
            IDCANCEL);
}

TEST_F(DataSetWindowTest, OkWithNothingSelectedShowsTheMessageBoxAndTheDialogStays) {
  for (bool by_mouse : {false, true}) {
    SCOPED_TRACE(by_mouse ? "OK clicked" : "Enter");
    EXPECT_EQ(Run(kPolish,
                  [by_mouse](XDriver& user, const Screen& s) {
                    if (by_mouse) {
                      auto [x, y] = s.Middle(IDOK);
                      user.Click(x, y);
                    } else {
                      user.Key("Return");
                    }
                    ScreenRect box = user.WaitForWindow(kMessageTitle);
                    EXPECT_TRUE(user.HasWindow(kCaption));
                    user.WaitForFocus(box.window);
                    user.Key("Return");
                    user.WaitGone(box.window);
                    // The dialog is still there and takes the choice (after a
                    // click on OK the focus is on OK: the list is clicked).
                    ScreenRect dialog = user.WaitForWindow(kCaption);
                    user.WaitForFocus(dialog.window);
                    auto [x, y] = s.Row(IDC_ZESTAWY, 6);
                    user.Click(x, y);
                    user.Key("Return");
                  }),
              IDOK);
    EXPECT_EQ(chosen_, "Żuraw");
  }
}

TEST_F(DataSetWindowTest, TheMessageBoxClosesByItsCloseBoxAndEscToo) {
  EXPECT_EQ(Run(kPolish,
                [](XDriver& user, const Screen& s) {
                  user.Key("Return");
                  ScreenRect box = user.WaitForWindow(kMessageTitle);
                  user.CloseBox(box.window);
                  user.WaitGone(box.window);
                  user.WaitForFocus(s.window.window);
                  user.Key("Return");
                  box = user.WaitForWindow(kMessageTitle);
                  user.WaitForFocus(box.window);
                  user.Key("Escape");
                  user.WaitGone(box.window);
                  user.WaitForFocus(s.window.window);
                  user.Key("Escape");
                }),
            IDCANCEL);
  EXPECT_EQ(chosen_, kUnchanged);
}

TEST_F(DataSetWindowTest, EscTheCloseBoxAndAnulujCancel) {
  const std::vector<std::pair<const char*, Act>> cases = {
      {"Esc", Keys({"Down", "Escape"})},
      {"close box", [](XDriver& user, const Screen& s) {
         user.Key("Down");
         user.CloseBox(s.window.window);
       }},
      {"Anuluj clicked", [](XDriver& user, const Screen& s) {
         user.Key("Down");
         auto [x, y] = s.Middle(IDCANCEL);
         user.Click(x, y);
       }},
  };
  for (const auto& [name, act] : cases) {
    SCOPED_TRACE(name);
    EXPECT_EQ(Run(kPolish, act), IDCANCEL);
    EXPECT_EQ(chosen_, kUnchanged);
  }
}

TEST_F(DataSetWindowTest, AnEmptyEntryIsChosenAsTheEmptyText) {
  EXPECT_EQ(Run({"b", "", "a"}, Keys({"Home", "Return"})), IDOK);
  EXPECT_EQ(chosen_, "");
  EXPECT_EQ(Run({"b", "", "a"},
                [](XDriver& user, const Screen& s) {
                  auto [x, y] = s.Row(IDC_ZESTAWY, 0);
                  user.Click(x, y);
                  user.Key("Return");
                }),
            IDOK);
  EXPECT_EQ(chosen_, "");
  EXPECT_EQ(Run({"b", "", "a"}, Keys({"Down", "Down", "Return"})), IDOK);
  EXPECT_EQ(chosen_, "a");
}

TEST_F(DataSetWindowTest, AnEntryIsChosenAsItIsWhateverItHolds) {
  // Shown with its control characters and bad bytes made visible, marks of
  // mnemonics and of the toolkit's symbols drawn as they are; chosen as it is.
  for (const char* entry : {"\x1b[2J\x1b]0;tytu\xc5\x82\x07", "z\xc5\x82y\xff\xc5", "&&P @@ @1 @-> \t x", "\xc2\x9b" "6n"}) {
    SCOPED_TRACE(::testing::PrintToString(std::string(entry)));
    EXPECT_EQ(Run({entry}, Keys({"Down", "Return"})), IDOK);
    EXPECT_EQ(chosen_, entry);
  }
}

std::vector<std::string> Fifty() {
  std::vector<std::string> entries;
  for (int i = 50; i >= 1; --i) entries.push_back((i < 10 ? "zestaw 0" : "zestaw ") + std::to_string(i));
  return entries;
}

TEST_F(DataSetWindowTest, FiftyEntriesScroll) {
  EXPECT_EQ(Run(Fifty(), Keys({"End", "Return"})), IDOK);
  EXPECT_EQ(chosen_, "zestaw 50");
  // After End the last entry is at the bottom: the top row shows the entry a
  // page above it.
  int page = 0;
  EXPECT_EQ(Run(Fifty(),
                [&page](XDriver& user, const Screen& s) {
                  page = s.PageRows(IDC_ZESTAWY);
                  user.Key("End");
                  auto [x, y] = s.Row(IDC_ZESTAWY, 0);
                  user.Click(x, y);
                  user.Key("Return");
                }),
            IDOK);
  ASSERT_GT(page, 1);
  ASSERT_LT(page, 50);
  char expected[32];
  std::snprintf(expected, sizeof expected, "zestaw %02d", 50 - page + 1);
  EXPECT_EQ(chosen_, expected);
  // Page Down moves by a page less one row; the wheel scrolls three rows a notch.
  EXPECT_EQ(Run(Fifty(), Keys({"Home", "Next", "Return"})), IDOK);
  std::snprintf(expected, sizeof expected, "zestaw %02d", page);
  EXPECT_EQ(chosen_, expected);
  EXPECT_EQ(Run(Fifty(),
                [](XDriver& user, const Screen& s) {
                  auto [x, y] = s.Row(IDC_ZESTAWY, 0);
                  user.Wheel(x, y, 2);
                  user.Click(x, y);
                  user.Key("Return");
                }),
            IDOK);
  EXPECT_EQ(chosen_, "zestaw 07");
}

// The data-set dialog with a handler for its Help button.
class HelpfulDialog : public CWyborZestawuDlg {
 public:
  using CWyborZestawuDlg::CWyborZestawuDlg;

 protected:
  void OnHelp() { EndDialog(ID_HELP); }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(HelpfulDialog, CWyborZestawuDlg)
  ON_COMMAND(ID_HELP, OnHelp)
END_MESSAGE_MAP()

TEST_F(DataSetWindowTest, AltPPressesPomoc) {
  const std::vector<std::pair<const char*, Act>> cases = {
      {"Alt+P from the list", [](XDriver& user, const Screen&) { user.Key("p", true); }},
      {"P on a button", Keys({"Tab", "p"})},
      {"clicked", [](XDriver& user, const Screen& s) {
         auto [x, y] = s.Middle(ID_HELP);
         user.Click(x, y);
       }},
  };
  for (const auto& [name, act] : cases) {
    SCOPED_TRACE(name);
    CArray<CString, CString> list;
    list.Add("a");
    CString chosen = kUnchanged;
    HelpfulDialog dialog(&list, &chosen);
    EXPECT_EQ(RunDialog(dialog, IDD_WYBOR_ZESTAWU, kCaption, act), ID_HELP);
  }
  // "p" typed in the list looks for an entry, it presses nothing.
  EXPECT_EQ(Run({"pierwszy", "drugi"}, Keys({"p", "Return"})), IDOK);
  EXPECT_EQ(chosen_, "pierwszy");
}

TEST_F(DataSetWindowTest, TheWindowHasTheSizeOfTheTemplateInItsFont) {
  EXPECT_EQ(Run(kPolish,
                [](XDriver& user, const Screen& s) {
                  EXPECT_EQ(s.window.w, s.layout.width);
                  EXPECT_EQ(s.window.h, s.layout.height);
                  // 367 by 126 dialog units in an 8-point font.
                  EXPECT_NEAR(s.layout.width, 367 * s.layout.base_x / 4, 1);
                  EXPECT_NEAR(s.layout.height, 126 * s.layout.base_y / 8, 1);
                  EXPECT_GE(s.layout.base_y, 11);
                  user.Key("Escape");
                }),
            IDCANCEL);
}

}  // namespace

namespace {

// A dialog of every control class, none of it the data-set dialog's: its
// default button is not OK, its list box keeps the order of adding.
constexpr UINT kFormTemplate = 9001;
constexpr int kName = 1001;
constexpr int kListLabel = 1002;
constexpr int kList = 1003;
constexpr int kCheck = 1004;
constexpr int kGroup = 1005;
constexpr int kSave = 1006;
constexpr const char* kFormCaption = "Formularz & próba";

afx::DialogControl Placed(int id, const char* cls, const char* text, int x, int y, int cx, int cy, DWORD style) {
  afx::DialogControl c;
  c.id = id;
  c.class_name = cls;
  c.text = text;
  c.x = x;
  c.y = y;
  c.cx = cx;
  c.cy = cy;
  c.style = style;
  return c;
}

afx::ResourceSet FormResources() {
  afx::DialogTemplate d;
  d.cx = 240;
  d.cy = 150;
  d.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
  d.caption = kFormCaption;
  d.font_name = "MS Sans Serif";
  d.font_size = 10;
  const DWORD child = WS_CHILD | WS_VISIBLE;
  d.controls = {
      Placed(kName, "EDIT", "Zażółć gęślą jaźń", 7, 7, 150, 12, child | WS_BORDER | WS_TABSTOP),
      Placed(kListLabel, "STATIC", "&Lista:", 7, 24, 150, 8, child),
      Placed(kList, "LISTBOX", "", 7, 34, 150, 60, child | WS_BORDER | WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY),
      Placed(kCheck, "BUTTON", "&Wszystkie", 7, 100, 100, 10, child | WS_TABSTOP | 3),
      Placed(kGroup, "BUTTON", "Grupa", 7, 114, 150, 30, child | 7),
      Placed(kSave, "BUTTON", "&Zapisz", 180, 7, 50, 14, child | WS_TABSTOP | BS_DEFPUSHBUTTON),
      Placed(IDCANCEL, "BUTTON", "Anuluj", 180, 24, 50, 14, child | WS_TABSTOP | BS_PUSHBUTTON),
  };
  afx::ResourceSet set;
  set.dialogs[kFormTemplate] = d;
  return set;
}

class FormDialog : public CDialog {
 public:
  FormDialog() : CDialog(kFormTemplate) {}
  CListBox list;
  CString saved = kUnchanged;

 protected:
  void DoDataExchange(CDataExchange* pDX) override { DDX_Control(pDX, kList, list); }
  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    for (const char* e : {"trzy", "jeden", "dwa"}) list.AddString(e);
    return TRUE;
  }
  void OnSave() {
    int at = list.GetCurSel();
    if (at >= 0) list.GetText(at, saved);
    EndDialog(kSave);
  }
  void OnCheck() { EndDialog(kCheck); }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(FormDialog, CDialog)
  ON_COMMAND(kSave, OnSave)
  ON_COMMAND(kCheck, OnCheck)
END_MESSAGE_MAP()

class FormWindowTest : public ::testing::Test {
 protected:
  void SetUp() override { afx::RegisterResources(&resources_); }
  void TearDown() override { afx::UnregisterResources(&resources_); }

  int Run(const Act& act) { return RunDialog(dialog_, kFormTemplate, kFormCaption, act); }

  afx::ResourceSet resources_ = FormResources();
  FormDialog dialog_;
};

TEST_F(FormWindowTest, AnyTemplateBecomesAWindow) {
  // A static text's mnemonic leads to the control after it; Enter presses the
  // default button, which is not OK; the list keeps the order of adding.
  EXPECT_EQ(Run([](XDriver& user, const Screen&) {
              user.Key("l", true);
              user.Key("Down");
              user.Key("Return");
            }),
            kSave);
  EXPECT_EQ(dialog_.saved, "trzy");
}

TEST_F(FormWindowTest, ControlsArePlacedByTheTemplate) {
  EXPECT_EQ(Run([](XDriver& user, const Screen& s) {
              EXPECT_EQ(s.window.w, s.layout.width);
              EXPECT_EQ(s.window.h, s.layout.height);
              auto [x, y] = s.Row(kList, 2);
              user.Click(x, y);
              auto [save_x, save_y] = s.Middle(kSave);
              user.Click(save_x, save_y);
            }),
            kSave);
  EXPECT_EQ(dialog_.saved, "dwa");
  EXPECT_EQ(Run([](XDriver& user, const Screen& s) {
              auto [x, y] = s.Middle(kCheck);
              user.Click(x, y);
            }),
            kCheck);
  EXPECT_EQ(Run([](XDriver& user, const Screen&) { user.Key("w", true); }), kCheck);
  // The letter alone while a button has the focus; in the edit control it
  // presses nothing.
  EXPECT_EQ(Run([](XDriver& user, const Screen&) {
              for (const char* key : {"Tab", "Tab", "z"}) user.Key(key);
            }),
            kSave);
  EXPECT_EQ(Run([](XDriver& user, const Screen&) {
              user.Key("z");
              user.Key("Escape");
            }),
            IDCANCEL);
  EXPECT_EQ(Run([](XDriver& user, const Screen&) { user.Key("z", true); }), kSave);
}

}  // namespace
