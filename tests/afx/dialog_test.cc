/*
 * Runs dialogs from start to finish without a screen, with a scripted presenter in the user's
 * place. The fixture registers two templates built in memory. A test installs a ScriptedPresenter
 * for its scope, runs a PickDialog, and compares DoModal's result, the failed steps and the
 * recorded views with what a user would have caused. The presenter must be installed before
 * DoModal, which answers -1 without one. The last tests need no dialog: they send messages
 * straight to a ListBoxWindow or reach it through an attached CListBox.
 */
#include "platform/afx/dialog.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/afx/data_exchange.h"
#include "platform/afx/list_box.h"
#include "platform/afx/message_box.h"
#include "platform/afx/resources.h"
#include "platform/afx/scripted_presenter.h"
#include "tests/support/string_lists.h"

namespace {

using dbf_testing::Texts;
using Script = afx::ScriptedPresenter;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

constexpr UINT kPickDialog = 500;
constexpr UINT kWizardDialog = 501;
// Dialogs() registers nothing under this id, so DoModal finds no template to build from.
constexpr UINT kMissingDialog = 599;
constexpr int kSorted = 10;
constexpr int kPlain = 11;
constexpr int kLabel = 20;
constexpr int kNext = 30;
constexpr DWORD kChild = WS_CHILD | WS_VISIBLE | WS_TABSTOP;

afx::DialogControl Control(int id, const char* cls, const char* text, DWORD style) {
  afx::DialogControl c;
  c.id = id;
  c.class_name = cls;
  c.text = text;
  c.style = style;
  return c;
}

// Each template is finished before the next one is added, so no reference into the set is used
// after a later insertion.
afx::ResourceSet Dialogs() {
  afx::ResourceSet set;
  afx::DialogTemplate& pick = set.dialogs[kPickDialog];
  pick.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
  pick.caption = "Wybór próbny";
  // The two lists spell their class name in different case and both must become list boxes. Only
  // the first has LBS_SORT. The order of the controls matters too, since a test expects the view
  // to list them as they stand here.
  pick.controls = {Control(kSorted, "LISTBOX", "", kChild | LBS_SORT | LBS_NOTIFY),
                   Control(kPlain, "listbox", "", kChild),
                   Control(IDOK, "BUTTON", "OK", kChild | BS_DEFPUSHBUTTON),
                   Control(IDCANCEL, "BUTTON", "Anuluj", kChild),
                   Control(ID_HELP, "BUTTON", "&Pomoc", kChild),
                   Control(kLabel, "STATIC", "Zestawy:", WS_CHILD | WS_VISIBLE)};
  // No close box, and a default button of its own.
  afx::DialogTemplate& wizard = set.dialogs[kWizardDialog];
  wizard.style = WS_POPUP | WS_CAPTION;
  wizard.caption = "Kreator";
  // BS_DEFPUSHBUTTON sits on kNext and not on IDOK, so Enter has to end this dialog with 30.
  // Falling back to IDOK regardless of the style would show in the result.
  wizard.controls = {Control(IDOK, "BUTTON", "OK", kChild), Control(kNext, "BUTTON", "Dalej", kChild | BS_DEFPUSHBUTTON),
                     Control(IDCANCEL, "BUTTON", "Anuluj", kChild)};
  return set;
}

// A dialog with two list boxes filled at initialisation; kNext ends it with
// kNext through its own message map.
class PickDialog : public CDialog {
 public:
  explicit PickDialog(UINT id = kPickDialog, std::vector<CString> sorted = {}, std::vector<CString> plain = {})
      : CDialog(id), sorted_entries_(std::move(sorted)), plain_entries_(std::move(plain)) {}

  // The base call comes first because it runs DoDataExchange, which attaches both list objects to
  // their windows; before that AddString has no window to fill. With the wizard template the lists
  // are never attached, so its tests leave both entry vectors empty.
  BOOL OnInitDialog() override {
    ++init_calls;
    CDialog::OnInitDialog();
    for (const CString& e : sorted_entries_) sorted.AddString(e);
    for (const CString& e : plain_entries_) plain.AddString(e);
    // EndDialog does not leave this method, it only settles the result. Zero means "do not end",
    // so 0 itself cannot be tried as a result here.
    if (end_at_init) EndDialog(end_at_init);
    // Thrown after the lists are attached and filled, so that the exception test has attached
    // windows to find released.
    if (throw_at_init) AfxThrowMemoryException();
    return TRUE;
  }

  CListBox sorted;
  CListBox plain;
  int init_calls = 0;
  int end_at_init = 0;
  bool throw_at_init = false;
  // Turns OnCancel into a no-op, so that neither Escape nor the close box ends the dialog.
  bool refuse_cancel = false;
  int missing_control = 0;  // a control id that DoDataExchange asks for besides the two

 protected:
  // m_nIDHelp carries the template id given to the constructor. The wizard has neither list, and
  // asking for them there would fail the exchange and make DoModal answer -1. The missing control
  // is asked for last, when both lists are already attached.
  void DoDataExchange(CDataExchange* pDX) override {
    if (m_nIDHelp != kPickDialog) return;
    DDX_Control(pDX, kSorted, sorted);
    DDX_Control(pDX, kPlain, plain);
    if (missing_control != 0) DDX_Control(pDX, missing_control, extra_);
  }
  void OnCancel() override {
    if (!refuse_cancel) CDialog::OnCancel();
  }
  // Reached through the message map when the kNext button is pressed; the value passed on becomes
  // DoModal's result.
  void OnNext() { EndDialog(kNext); }

  DECLARE_MESSAGE_MAP()

 private:
  std::vector<CString> sorted_entries_;
  std::vector<CString> plain_entries_;
  CWnd extra_;
};

// IDOK and IDCANCEL are not listed here, so they go on to CDialog's map, whose cancel handler is
// virtual and therefore lands in the OnCancel above.
BEGIN_MESSAGE_MAP(PickDialog, CDialog)
  ON_COMMAND(kNext, OnNext)
END_MESSAGE_MAP()

class DialogTest : public ::testing::Test {
 protected:
  // The set is registered by address, so it has to be unregistered before the fixture that holds
  // it is destroyed.
  void SetUp() override { afx::RegisterResources(&dialogs_); }
  void TearDown() override { afx::UnregisterResources(&dialogs_); }

  afx::ResourceSet dialogs_ = Dialogs();
};

TEST_F(DialogTest, WithoutPresenterOrTemplateDoModalAnswersMinusOneAndNothingRuns) {
  {
    // A null presenter counts as none. Its block ends before the second half installs a real one,
    // so that the missing template is then the only cause of the -1.
    afx::ScopedDialogPresenter none(nullptr);
    PickDialog dialog;
    EXPECT_EQ(dialog.DoModal(), -1);
    EXPECT_EQ(dialog.init_calls, 0);
  }
  Script script({Script::Press(IDOK)});
  afx::ScopedDialogPresenter scoped(&script);
  PickDialog missing(kMissingDialog);
  EXPECT_EQ(missing.DoModal(), -1);
  EXPECT_EQ(missing.init_calls, 0);
  EXPECT_EQ(script.runs(), 0);
}

TEST_F(DialogTest, WindowsFollowTheTemplateAndGoWithTheDialog) {
  Script script({Script::Escape()});
  afx::ScopedDialogPresenter scoped(&script);
  PickDialog dialog;
  ASSERT_EQ(dialog.DoModal(), IDCANCEL);
  // One view is recorded per step, and this script has one step. The view is read after DoModal
  // has returned, when the windows it describes no longer exist.
  ASSERT_EQ(script.views().size(), 1u);
  const afx::DialogView& view = script.views()[0];
  EXPECT_EQ(view.caption, "Wybór próbny");
  EXPECT_EQ(view.style, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME);
  std::vector<int> ids;
  for (const afx::ControlView& c : view.controls) ids.push_back(c.id);
  EXPECT_THAT(ids, ElementsAre(kSorted, kPlain, IDOK, IDCANCEL, ID_HELP, kLabel));
  EXPECT_EQ(view.Find(ID_HELP)->text, "&Pomoc");
  EXPECT_EQ(view.Find(kLabel)->class_name, "STATIC");
  EXPECT_EQ(view.Find(kSorted)->style, kChild | LBS_SORT | LBS_NOTIFY);
  EXPECT_EQ(view.Find(kSorted)->selection, -1);

  // After DoModal the windows are gone and the objects detached from them.
  EXPECT_EQ(dialog.m_hWnd, nullptr);
  EXPECT_EQ(dialog.sorted.m_hWnd, nullptr);
  EXPECT_EQ(dialog.sorted.GetCount(), LB_ERR);
  EXPECT_EQ(dialog.sorted.GetCurSel(), LB_ERR);
}

TEST_F(DialogTest, HandleOfADestroyedWindowAnswersZero) {
  Script script({Script::Escape()});
  afx::ScopedDialogPresenter scoped(&script);
  // Copies the handle out while the window is alive, since sorted.m_hWnd is null again after
  // DoModal. The one entry added would make a living box answer 1, so the 0 expected below cannot
  // be its count.
  struct Probe : PickDialog {
    HWND list = nullptr;
    BOOL OnInitDialog() override {
      PickDialog::OnInitDialog();
      list = sorted.m_hWnd;
      sorted.AddString("x");
      return TRUE;
    }
  } dialog;
  ASSERT_EQ(dialog.DoModal(), IDCANCEL);
  ASSERT_NE(dialog.list, nullptr);
  EXPECT_FALSE(IsWindow(dialog.list));
  EXPECT_EQ(SendMessageA(dialog.list, LB_GETCOUNT, 0, 0), 0);
}

// The sorted box orders as Polish does, ignoring case; the plain one keeps
// the order of adding. Entries equal but for case keep their order.
TEST_F(DialogTest, SortedListFollowsThePolishAlphabetIgnoringCase) {
  Script script({Script::Escape()});
  afx::ScopedDialogPresenter scoped(&script);
  std::vector<CString> given = {"żaba", "Zebra", "ala", "Ąb", "b", "Ćma", "cma", "Abc", "abc", "ABC", "łoś", "Lis"};
  PickDialog dialog(kPickDialog, given, given);
  ASSERT_EQ(dialog.DoModal(), IDCANCEL);
  const afx::DialogView& view = script.views().at(0);
  // Ą, Ć, Ł and Ż are letters of their own, each after its plain letter: "Ąb" follows "ala"
  // although b comes before l, and "żaba" follows "Zebra". "Abc", "abc" and "ABC" compare equal
  // and stay in the order given. Plain byte order would put "Zebra" before "abc" and the accented
  // words last.
  EXPECT_THAT(Texts(view.Find(kSorted)->entries),
              ElementsAre("Abc", "abc", "ABC", "ala", "Ąb", "b", "cma", "Ćma", "Lis", "łoś", "Zebra", "żaba"));
  EXPECT_THAT(Texts(view.Find(kPlain)->entries), ElementsAreArray(Texts(given)));
}

// The steps to play, the result DoModal must give and how many steps the presenter must count as
// failed. A failed step does not stop the script: the steps after it still run.
struct ActionCase {
  const char* name;
  std::vector<Script::Step> steps;
  int result;
  int failed_steps;
};

// The parameter is an index into ActionCases(), used alike by the test body, the range and the
// naming function below.
class DialogActionTest : public DialogTest, public ::testing::WithParamInterface<int> {};

// The sorted list holds three entries, so indices 0 to 2 exist and both 3 and -2 fail, while -1 is
// kept for clearing the selection. Pressing Help is no failed step: the button exists, the dialog
// just stays open. When the steps run out with the dialog still open it is cancelled, hence
// IDCANCEL with no failure.
std::vector<ActionCase> ActionCases() {
  return {
      {"ok_button", {Script::Press(IDOK)}, IDOK, 0},
      {"enter_is_the_default_button", {Script::Enter()}, IDOK, 0},
      {"cancel_button", {Script::Press(IDCANCEL)}, IDCANCEL, 0},
      {"escape", {Script::Escape()}, IDCANCEL, 0},
      {"close_box", {Script::CloseBox()}, IDCANCEL, 0},
      {"help_has_no_handler", {Script::Press(ID_HELP), Script::Press(IDOK)}, IDOK, 0},
      {"a_list_box_is_no_button", {Script::Press(kSorted), Script::Escape()}, IDCANCEL, 1},
      {"a_static_is_no_list", {Script::Select(kLabel, 0), Script::Escape()}, IDCANCEL, 1},
      {"no_such_entry", {Script::Select(kSorted, 3), Script::Select(kSorted, -2), Script::Escape()}, IDCANCEL, 2},
      {"no_such_text", {Script::SelectText(kSorted, "zz"), Script::Escape()}, IDCANCEL, 1},
      {"script_runs_out", {Script::Select(kSorted, 0)}, IDCANCEL, 0},
      {"steps_after_the_end_are_left", {Script::Escape(), Script::Press(IDOK)}, IDCANCEL, 0},
  };
}

TEST_P(DialogActionTest, ActionEndsTheDialogAsTheUsersWould) {
  // Copied, because the vector is a temporary: a reference into it would dangle after this
  // statement.
  const ActionCase c = ActionCases()[static_cast<std::size_t>(GetParam())];
  SCOPED_TRACE(c.name);
  Script script(c.steps);
  afx::ScopedDialogPresenter scoped(&script);
  PickDialog dialog(kPickDialog, {"b", "a", "c"});
  EXPECT_EQ(dialog.DoModal(), c.result);
  EXPECT_EQ(script.failed_steps(), c.failed_steps);
}

// Range leaves out its end, so the indices run from 0 to size - 1 and a new row is picked up by
// itself. The row names become test names, which gtest needs unique and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(Actions, DialogActionTest, ::testing::Range(0, static_cast<int>(ActionCases().size())),
                         [](const ::testing::TestParamInfo<int>& param_info) {
                           return std::string(ActionCases()[static_cast<std::size_t>(param_info.param)].name);
                         });

TEST_F(DialogTest, SelectionIsSeenByTheNextStepAndByTheListObject) {
  // GetCurSel answers -1 or an index, so -2 still standing at the end would mean that the step
  // never ran.
  int seen_by_object = -2;
  CString text;
  Script script;
  PickDialog dialog(kPickDialog, {"b", "a", "c"});
  // "b", "a", "c" are sorted to a, b, c, so "c" stands at 2. The second step reads this through
  // the CListBox while the dialog runs; its `true` reports the step as done.
  script.Then(Script::SelectText(kSorted, "c"))
      .Then([&](afx::DialogSession&) {
        seen_by_object = dialog.sorted.GetCurSel();
        dialog.sorted.GetText(seen_by_object, text);
        return true;
      })
      .Then(Script::Select(kSorted, -1))
      .Then(Script::Escape());
  afx::ScopedDialogPresenter scoped(&script);
  ASSERT_EQ(dialog.DoModal(), IDCANCEL);
  // Each view shows the state just before its step: view 0 has no selection yet, view 1 shows what
  // SelectText did, and view 3 shows the selection cleared by the third step.
  ASSERT_EQ(script.views().size(), 4u);
  EXPECT_EQ(script.views()[0].Find(kSorted)->selection, -1);
  EXPECT_EQ(script.views()[1].Find(kSorted)->selection, 2);
  EXPECT_EQ(script.views()[3].Find(kSorted)->selection, -1);
  EXPECT_EQ(seen_by_object, 2);
  EXPECT_EQ(text, "c");
}

TEST_F(DialogTest, DialogWithoutCloseBoxAndOwnDefaultButton) {
  // Without WS_SYSMENU there is no box to close, so the first step fails and leaves the dialog
  // open for Enter, which presses kNext.
  Script script({Script::CloseBox(), Script::Enter()});
  afx::ScopedDialogPresenter scoped(&script);
  PickDialog dialog(kWizardDialog);
  EXPECT_EQ(dialog.DoModal(), kNext);
  EXPECT_EQ(script.failed_steps(), 1);
}

TEST_F(DialogTest, DialogThatRefusesToCloseEndsWithMinusOneWhenTheScriptRunsOut) {
  Script script({Script::Escape(), Script::CloseBox()});
  afx::ScopedDialogPresenter scoped(&script);
  PickDialog dialog;
  // Both steps reach OnCancel and change nothing, and the cancel at the end of the script is
  // refused as well. DoModal must then give up with -1 instead of waiting forever.
  dialog.refuse_cancel = true;
  EXPECT_EQ(dialog.DoModal(), -1);
  EXPECT_EQ(script.remaining(), 0);
}

TEST_F(DialogTest, EndDialogDuringInitialisationSkipsThePresenter) {
  Script script({Script::Press(IDOK)});
  afx::ScopedDialogPresenter scoped(&script);
  PickDialog dialog;
  dialog.end_at_init = 7;
  EXPECT_EQ(dialog.DoModal(), 7);
  EXPECT_EQ(script.runs(), 0);
  // EndDialog outside DoModal changes nothing for the next run.
  dialog.EndDialog(9);
  // The first run never reached the presenter, so the single Press(IDOK) is still unplayed and
  // ends this second run. A 7 or 9 left over from before would show up in place of IDOK.
  dialog.end_at_init = 0;
  EXPECT_EQ(dialog.DoModal(), IDOK);
}

TEST_F(DialogTest, FailedDataExchangeAtInitialisationEndsWithMinusOne) {
  Script script({Script::Press(IDOK)});
  afx::ScopedDialogPresenter scoped(&script);
  PickDialog dialog;
  // No template has a control 77, so the third DDX_Control fails after the first two have
  // succeeded.
  dialog.missing_control = 77;
  EXPECT_EQ(dialog.DoModal(), -1);
  EXPECT_EQ(script.runs(), 0);
}

TEST_F(DialogTest, ExceptionOfAHandlerPassesAndTheWindowsAreGone) {
  Script script({Script::Press(IDOK)});
  afx::ScopedDialogPresenter scoped(&script);
  PickDialog dialog;
  dialog.throw_at_init = true;
  bool caught = false;
  try {
    dialog.DoModal();
  } catch (CMemoryException* e) {
    // MFC exceptions are thrown by pointer, and whoever catches one without rethrowing releases it
    // through Delete.
    e->Delete();
    caught = true;
  }
  EXPECT_TRUE(caught);
  EXPECT_EQ(dialog.m_hWnd, nullptr);
  EXPECT_EQ(dialog.sorted.m_hWnd, nullptr);
  dialog.throw_at_init = false;
  // The same object must be able to run again. Had the exception left it marked as running, this
  // would answer -1, as the nested call in the next test does.
  EXPECT_EQ(dialog.DoModal(), IDOK);
}

TEST_F(DialogTest, DoModalOfARunningDialogAnswersMinusOne) {
  int inner = 0;
  PickDialog dialog;
  // The step calls DoModal on the dialog that is playing it. The refusal must leave the outer run
  // intact, so that the next step can still press OK there.
  Script script({[&](afx::DialogSession&) {
                   inner = dialog.DoModal();
                   return true;
                 },
                 Script::Press(IDOK)});
  afx::ScopedDialogPresenter scoped(&script);
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(inner, -1);
}

// A command is looked up from the most derived map towards the base by following pfnGetBaseMap;
// the null in CCmdTarget's map ends the walk. Each map's entries end with an AfxSig_end row, here
// right after the single kNext entry.
TEST_F(DialogTest, MessageMapsChainToTheirBases) {
  PickDialog dialog;
  const AFX_MSGMAP* map = dialog.GetMessageMap();
  EXPECT_EQ(map, PickDialog::GetThisMessageMap());
  ASSERT_NE(map->pfnGetBaseMap, nullptr);
  EXPECT_EQ(map->pfnGetBaseMap(), CDialog::GetThisMessageMap());
  EXPECT_EQ(CDialog::GetThisMessageMap()->pfnGetBaseMap(), CWnd::GetThisMessageMap());
  EXPECT_EQ(CWnd::GetThisMessageMap()->pfnGetBaseMap(), CCmdTarget::GetThisMessageMap());
  EXPECT_EQ(CCmdTarget::GetThisMessageMap()->pfnGetBaseMap, nullptr);
  EXPECT_EQ(map->lpEntries[0].nID, static_cast<UINT>(kNext));
  EXPECT_EQ(map->lpEntries[1].nSig, AfxSig_end);
  // Commands no map handles are refused.
  EXPECT_FALSE(dialog.OnCmdMsg(ID_HELP, CN_COMMAND));
  EXPECT_TRUE(dialog.IsKindOf(RUNTIME_CLASS(CDialog)));
  EXPECT_TRUE(dialog.IsKindOf(RUNTIME_CLASS(CCmdTarget)));
  // PickDialog declares no runtime class of its own, so it answers with the one it inherits.
  EXPECT_EQ(dialog.GetRuntimeClass(), RUNTIME_CLASS(CDialog));
}

// The list box window on its own, message by message.
TEST(ListBoxWindowTest, MessagesAnswerAsThePlatformsDo) {
  afx::ListBoxWindow box(1, 0);
  // The window object's address serves as its handle. wParam is taken as signed so that rows can
  // write -1 directly.
  auto send = [&](UINT m, std::intptr_t w, const char* l = nullptr) {
    return SendMessageA(&box, m, static_cast<WPARAM>(w), reinterpret_cast<LPARAM>(l));
  };
  char buffer[16] = "untouched";
  struct Case {
    UINT message;
    std::intptr_t wparam;
    const char* lparam;
    LRESULT answer;
  };
  // The rows run in order on one box, so each depends on those before it. The length of "żółw" is
  // in bytes: three letters of two bytes and one of one make 7. Selecting 5 fails and keeps
  // selection 1, while selecting -1 clears it, although both answer LB_ERR.
  const Case cases[] = {
      {LB_GETCURSEL, 0, nullptr, LB_ERR},       {LB_ADDSTRING, 0, "żółw", 0},
      {LB_ADDSTRING, 0, "", 1},                  {LB_ADDSTRING, 0, nullptr, LB_ERR},
      {LB_GETCOUNT, 0, nullptr, 2},              {LB_GETTEXTLEN, 0, nullptr, 7},
      {LB_GETTEXTLEN, 1, nullptr, 0},            {LB_GETTEXTLEN, 2, nullptr, LB_ERR},
      {LB_GETTEXTLEN, -1, nullptr, LB_ERR},      {LB_SETCURSEL, 1, nullptr, 1},
      {LB_GETCURSEL, 0, nullptr, 1},             {LB_SETCURSEL, 5, nullptr, LB_ERR},
      {LB_GETCURSEL, 0, nullptr, 1},             {LB_SETCURSEL, -1, nullptr, LB_ERR},
      {LB_GETCURSEL, 0, nullptr, LB_ERR},        {LB_GETTEXT, 2, buffer, LB_ERR},
      {LB_GETTEXT, 0, nullptr, LB_ERR},          {0x0400, 0, nullptr, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "message 0x" << std::hex << c.message << " wParam " << std::dec << c.wparam);
    EXPECT_EQ(send(c.message, c.wparam, c.lparam), c.answer);
  }
  EXPECT_STREQ(buffer, "untouched");
  // LB_GETTEXT is told no buffer size, so the caller must provide room for the text and its
  // closing zero, here 8 of 16 bytes.
  EXPECT_EQ(send(LB_GETTEXT, 0, buffer), 7);
  EXPECT_STREQ(buffer, "żółw");
}

TEST(ListBoxWindowTest, SelectionStaysOnItsEntryWhenSortedEntriesArrive) {
  afx::ListBoxWindow box(1, LBS_SORT);
  CListBox list;
  ASSERT_TRUE(list.SubclassWindow(&box));
  EXPECT_EQ(list.AddString("m"), 0);
  EXPECT_EQ(list.AddString("z"), 1);
  EXPECT_EQ(list.SetCurSel(1), 1);
  // "a" goes in at 0 and moves "z" from 1 to 2. The selection belongs to the entry and not to the
  // index, so it becomes 2 as well.
  EXPECT_EQ(list.AddString("a"), 0);
  EXPECT_EQ(list.GetCurSel(), 2);
  CString text = "before";
  list.GetText(2, text);
  EXPECT_EQ(text, "z");
  list.GetText(3, text);
  EXPECT_EQ(text, "z");  // left as it was
  EXPECT_EQ(list.GetTextLen(3), LB_ERR);
  // One object per window, one window per object.
  CListBox other;
  EXPECT_FALSE(other.SubclassWindow(&box));
  afx::ListBoxWindow second(2, 0);
  EXPECT_FALSE(list.SubclassWindow(&second));
  // Detaching hands the window back with its entries intact: `list` can no longer count them, but
  // `other` finds all three once it is attached.
  EXPECT_EQ(list.UnsubclassWindow(), &box);
  EXPECT_EQ(list.GetCount(), LB_ERR);
  EXPECT_TRUE(other.SubclassWindow(&box));
  EXPECT_EQ(other.GetCount(), 3);
}

TEST(ListBoxWindowTest, DestroyedObjectLeavesItsWindowUnwrapped) {
  afx::ListBoxWindow box(1, 0);
  {
    // The object dies before its window here. It must take itself out of the box on the way, or
    // wrapper() would point at a destroyed CListBox.
    CListBox list;
    ASSERT_TRUE(list.SubclassWindow(&box));
    EXPECT_EQ(box.wrapper(), &list);
  }
  EXPECT_EQ(box.wrapper(), nullptr);
}

}  // namespace
