/*
 * Exercises the chain of resource sets through which strings and dialogs are looked up by id. Sets
 * are searched from the most recently registered to the oldest, and the platform's own strings
 * come after them all. Extension modules reach the same chain in a fixed order: initialise the
 * state with a set, create a CDynLinkLibrary from it to register the set, and terminate the state
 * to delete the objects and undo the registration. The chain is shared by the whole process, so
 * each test has to remove what it adds.
 */
#include "platform/afx/resources.h"

#include <gtest/gtest.h>

#include "platform/afx/extension_module.h"
#include "platform/afx/platform_strings.h"

namespace {

// Both sets built here use the same ids, string 8610 and dialog 140. Only the text and the width
// differ, so a lookup result tells which set answered.
afx::ResourceSet MakeSet(const char* text_8610, int dialog_cx) {
  afx::ResourceSet set;
  set.strings[8610] = text_8610;
  afx::DialogTemplate dialog;
  dialog.cx = dialog_cx;
  dialog.style = DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU;
  dialog.caption = "Wybór zestawu danych";
  dialog.controls.push_back({IDOK, "BUTTON", "OK", 10, 10, 50, 14, WS_CHILD | WS_VISIBLE | BS_DEFPUSHBUTTON});
  set.dialogs[140] = dialog;
  return set;
}

// Every test leaves the chain and the library list as it found them.
class ResourceChainTest : public ::testing::Test {
 protected:
  void SetUp() override { before_ = afx::RegisteredResources(); }
  // Compares the complete list, order included. The chain holds pointers to the sets below, so one
  // left registered would dangle once the fixture is destroyed.
  void TearDown() override { EXPECT_EQ(afx::RegisteredResources(), before_); }

  afx::ResourceSet host_ = MakeSet("host", 100);
  afx::ResourceSet library_ = MakeSet("library", 200);
  std::vector<const afx::ResourceSet*> before_;
};

TEST_F(ResourceChainTest, MostRecentlyRegisteredAnswersFirst) {
  host_.strings[1] = "only in host";
  afx::RegisterResources(&host_);
  afx::RegisterResources(&library_);
  ASSERT_NE(afx::FindString(8610), nullptr);
  EXPECT_EQ(*afx::FindString(8610), "library");
  ASSERT_NE(afx::FindDialog(140), nullptr);
  EXPECT_EQ(afx::FindDialog(140)->cx, 200);
  EXPECT_EQ(afx::FindDialog(140)->controls.at(0).id, IDOK);
  CString out;
  EXPECT_TRUE(AfxLoadString(1, out));  // falls through to the older set
  EXPECT_EQ(out, "only in host");

  // Removing the newer set uncovers the older one, which was hidden but still registered.
  afx::UnregisterResources(&library_);
  EXPECT_EQ(*afx::FindString(8610), "host");
  EXPECT_EQ(afx::FindDialog(140)->cx, 100);
  afx::UnregisterResources(&host_);
  EXPECT_EQ(afx::FindString(8610), nullptr);
  EXPECT_EQ(afx::FindDialog(140), nullptr);
  // A failed load must leave the caller's string alone, so text put there beforehand works as a
  // default.
  out = "kept";
  EXPECT_FALSE(AfxLoadString(8610, out));
  EXPECT_EQ(out, "kept");
}

// Registering a set twice adds two entries, and each unregister call removes one. Two users of the
// same set can therefore come and go independently.
TEST_F(ResourceChainTest, EachRegistrationIsUndoneOnce) {
  afx::RegisterResources(&library_);
  afx::RegisterResources(&library_);
  // A null set is ignored; an entry left behind by it would make the comparison in TearDown fail.
  afx::RegisterResources(nullptr);
  afx::UnregisterResources(&library_);
  EXPECT_NE(afx::FindString(8610), nullptr);
  afx::UnregisterResources(&library_);
  EXPECT_EQ(afx::FindString(8610), nullptr);
  afx::UnregisterResources(&library_);  // none left: no effect
}

TEST_F(ResourceChainTest, ModuleIsFoundFromLoadUntilUnload) {
  AFX_EXTENSION_MODULE state = {FALSE, nullptr};
  EXPECT_FALSE(AfxInitExtensionModule(state, nullptr));
  EXPECT_FALSE(state.bInitialized);
  ASSERT_TRUE(AfxInitExtensionModule(state, &library_));
  EXPECT_TRUE(state.bInitialized);
  EXPECT_EQ(state.hResource, &library_);
  // Initialising again with the same set succeeds without change, but a different set is refused
  // and the state keeps the first one.
  EXPECT_TRUE(AfxInitExtensionModule(state, &library_));
  EXPECT_FALSE(AfxInitExtensionModule(state, &host_));
  EXPECT_EQ(state.hModule, &library_);

  EXPECT_EQ(afx::FindString(8610), nullptr);  // initialising alone registers nothing
  // The object must come from new, since AfxTermExtensionModule deletes it. The pointer is not
  // valid after that call.
  CDynLinkLibrary* dll = new CDynLinkLibrary(state);
  EXPECT_TRUE(dll->IsKindOf(RUNTIME_CLASS(CDynLinkLibrary)));
  ASSERT_NE(afx::FindString(8610), nullptr);
  EXPECT_EQ(*afx::FindString(8610), "library");

  AfxTermExtensionModule(state);  // deletes dll; the sanitizer build sees a leak otherwise
  EXPECT_FALSE(state.bInitialized);
  EXPECT_EQ(afx::FindString(8610), nullptr);
  AfxTermExtensionModule(state);  // not initialised: nothing to do
  // The module can be loaded again.
  ASSERT_TRUE(AfxInitExtensionModule(state, &library_));
  // The pointer may be dropped because the module bookkeeping keeps track of the object until the
  // state is terminated.
  new CDynLinkLibrary(state);
  EXPECT_NE(afx::FindString(8610), nullptr);
  AfxTermExtensionModule(state);
  EXPECT_EQ(afx::FindString(8610), nullptr);
}

TEST_F(ResourceChainTest, UnloadingOneModuleLeavesTheOthers) {
  AFX_EXTENSION_MODULE host_state = {FALSE, nullptr};
  AFX_EXTENSION_MODULE library_state = {FALSE, nullptr};
  ASSERT_TRUE(AfxInitExtensionModule(host_state, &host_));
  ASSERT_TRUE(AfxInitExtensionModule(library_state, &library_));
  new CDynLinkLibrary(host_state, TRUE);
  new CDynLinkLibrary(library_state);
  // A second object for the same module adds a second registration; if termination removed only
  // one, "library" would still answer instead of "host".
  new CDynLinkLibrary(library_state);
  EXPECT_EQ(*afx::FindString(8610), "library");

  AfxTermExtensionModule(library_state);  // both of its objects go
  EXPECT_EQ(*afx::FindString(8610), "host");

  ASSERT_TRUE(AfxInitExtensionModule(library_state, &library_));
  new CDynLinkLibrary(library_state);
  // With TRUE the call is not limited to objects of the given state, so the host's object goes too
  // and string 8610 is no longer found.
  AfxTermExtensionModule(library_state, TRUE);  // every module's objects go
  EXPECT_EQ(afx::FindString(8610), nullptr);
  EXPECT_FALSE(library_state.bInitialized);
  AfxTermExtensionModule(host_state);  // its object is gone already
}

TEST_F(ResourceChainTest, DeletedDirectlyIsNotDeletedAgainAtUnload) {
  AFX_EXTENSION_MODULE state = {FALSE, nullptr};
  ASSERT_TRUE(AfxInitExtensionModule(state, &library_));
  // The destructor has to take the object off the module's list as well as unregister its set;
  // otherwise the termination below would delete it a second time.
  delete new CDynLinkLibrary(state);
  EXPECT_EQ(afx::FindString(8610), nullptr);
  AfxTermExtensionModule(state);
  // An object made from an uninitialised state registers nothing.
  AFX_EXTENSION_MODULE blank = {FALSE, nullptr};
  // This one can live on the stack because no termination call runs while it exists.
  CDynLinkLibrary idle(blank);
  EXPECT_EQ(idle.m_hResource, nullptr);
  EXPECT_EQ(afx::FindString(8610), nullptr);
}

// The platform's own strings answer after every module, so that a module
// can replace one; they never enter the chain.
TEST_F(ResourceChainTest, PlatformStringsAnswerLastAndCanBeReplaced) {
  // No module is registered at this point, so the answer comes from the platform's strings.
  ASSERT_NE(afx::FindString(AFX_IDS_CANCEL_LABEL), nullptr);
  EXPECT_EQ(*afx::FindString(AFX_IDS_CANCEL_LABEL), "Anuluj");
  EXPECT_EQ(afx::RegisteredResources(), before_);
  library_.strings[AFX_IDS_CANCEL_LABEL] = "Cancel";
  afx::RegisterResources(&library_);
  EXPECT_EQ(*afx::FindString(AFX_IDS_CANCEL_LABEL), "Cancel");
  afx::UnregisterResources(&library_);
  EXPECT_EQ(*afx::FindString(AFX_IDS_CANCEL_LABEL), "Anuluj");
}

// The template is scanned once. In the second case a replacement in two passes would turn %1 into
// "%2" and then replace that too, giving "%1 przed %1" instead of "%1 przed %2". Other percent
// signs, including %3, stay as they are, null inserts nothing, and an unknown id gives a visible
// placeholder.
TEST_F(ResourceChainTest, FormatStringPutsTheTextsInOnce) {
  library_.strings[1] = "%2 przed %1, 100% i %3";
  library_.strings[2] = "[%1|%1]";
  afx::RegisterResources(&library_);
  struct Case {
    UINT id;
    const char* first;
    const char* second;
    const char* expected;
  };
  const Case cases[] = {
      {1, "A", "B", "B przed A, 100% i %3"},
      {1, "%2", "%1", "%1 przed %2, 100% i %3"},  // texts put in are not searched again
      {1, nullptr, nullptr, " przed , 100% i %3"},
      {2, "x", nullptr, "[x|x]"},
      {3, "x", "y", "(missing string resource 3)"},
  };
  for (const Case& c : cases) {
    // The old content must be gone in every case, even when the string resource is missing.
    CString out = "old";
    AfxFormatString2(out, c.id, c.first, c.second);
    // The guard keeps a null pointer from being streamed into the failure message.
    EXPECT_EQ(out, c.expected) << c.id << " " << (c.first ? c.first : "null");
  }
  CString one;
  AfxFormatString1(one, 2, "z");
  EXPECT_EQ(one, "[z|z]");
  afx::UnregisterResources(&library_);
}

}  // namespace
