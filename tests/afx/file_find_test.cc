/*
 * Checks the wildcard matcher on plain strings, then drives CFileFind over a temporary tree that
 * the tests reach as drive C. A search goes in two stages: FindFile looks for matches and says
 * whether there are any, and FindNextFile must then step onto a match before its name, path or
 * folder flag can be read. The drive map, the installed Env and the current folder are shared by
 * the whole process, so a test that changes one puts it back.
 */
#include "platform/afx/file_find.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/afx/file_system.h"
#include "tests/support/fault_env.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = afx::fs;
using dbf_testing::FaultEnv;
using dbf_testing::TempDir;

TEST(WildcardMatchTest, PlatformPatterns) {
  struct Case {
    const char* pattern;
    const char* name;
    bool match;
  };
  // A star may have to give back what it took. For "*ab*ab" on "abxabab" the second star first
  // meets "ab" right after the "x", which leaves another "ab" over at the end, so it must stretch
  // over "xab" to let the last "ab" close the name. Letter case is ignored, and the pattern has to
  // cover the whole name.
  const Case cases[] = {
      {"KV.TRAS", "kv.tras", true},
      {"kv.tras", "kv.tra", false},
      {"kv.tras", "kv.trass", false},
      {"*.*", "README", true},  // the platform's rule: also names without a dot
      {"*.*", "a.b.c", true},
      {"readme.*", "README", true},
      {"readme.*", "README.TXT", true},
      {"readme.*", "READMEX", false},
      {"*", "", true},
      {"", "", true},
      {"", "a", false},
      {"a*", "", false},
      {"**", "abc", true},
      {"*.dbf", "PODMIOTY.DBF", true},
      {"*.dbf", "x.dbf.bak", false},
      {"*a*b", "xxaYYb", true},
      {"*a*b", "ab_b_", false},
      {"*ab*ab", "abxabab", true},
      {"firm000?", "FIRM0001", true},
      {"firm000?", "FIRM000", false},
      {"firm000?", "FIRM00012", false},
      // "?" takes one whole character, however many bytes it has.
      {"?b", "ąb", true},
      {"??b", "ąb", false},
      {"*ść", "Księgowość", true},
      {"ksi?gowo??", "Księgowość", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.pattern) + " ~ " + c.name);
    EXPECT_EQ(afx::WildcardMatch(c.pattern, c.name), c.match);
  }
}

class FileFindTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tree_.WriteFile("Dbfs/Firm0001/KV.TRAS");
    tree_.Sub("Dbfs/Firm0002/kv.tras");  // a folder counts as the marker too
    tree_.Sub("Dbfs/Firm0003");
    tree_.WriteFile("Dbfs/PODMIOTY.DBF");
    tree_.WriteFile("Dbfs/podmioty.fpt");
    tree_.WriteFile("Dbfs/README");
    // Drive C is the top of the tree, so "C:\dbfs" means the Dbfs folder written above, whatever
    // the letter case.
    fs::SetDriveMapping('C', tree_.path());
  }
  void TearDown() override { fs::ClearDriveMap(); }

  // The names FindFile + FindNextFile step through, each with a "/" when it
  // is a folder; empty when FindFile fails.
  static std::vector<std::string> Found(const char* name) {
    std::vector<std::string> found;
    CFileFind finder;
    if (!finder.FindFile(name)) return found;
    BOOL more = TRUE;
    while (more) {
      // The result tells whether another match follows, not whether this step worked, so the name
      // is taken even on FALSE. Three matches give TRUE, TRUE, FALSE and three names; leaving the
      // loop before reading would lose the last.
      more = finder.FindNextFile();
      found.push_back(std::string(finder.GetFileName().str()) + (finder.IsDirectory() ? "/" : ""));
      if (found.size() > 100) break;  // a finder that never ends fails, not hangs
    }
    return found;
  }

  TempDir tree_;
};

TEST_F(FileFindTest, FindsMatchesInByteOrderIgnoringCase) {
  using Names = std::vector<std::string>;
  // Sorted by raw bytes: "P" (0x50) and "R" (0x52) come before "p" (0x70), which puts podmioty.fpt
  // after README.
  const Names all = {"Firm0001/", "Firm0002/", "Firm0003/", "PODMIOTY.DBF", "README", "podmioty.fpt"};
  struct Case {
    std::string name;
    Names found;
  };
  const Case cases[] = {
      {"C:\\dbfs\\firm0001\\kv.tras", {"KV.TRAS"}},
      {"C:\\\\dbfs\\\\firm0001\\kv.tras", {"KV.TRAS"}},  // installation path ending in "\"
      {"c:/DBFS/Firm0002/KV.TRAS", {"kv.tras/"}},
      {"C:\\dbfs\\firm0003\\kv.tras", {}},
      {"C:\\missing\\kv.tras", {}},
      {"C:\\dbfs\\*.*", all},
      {"C:\\dbfs\\*", all},
      {"C:\\dbfs\\*.dbf", {"PODMIOTY.DBF"}},
      {"C:\\dbfs\\podmioty.*", {"PODMIOTY.DBF", "podmioty.fpt"}},
      {"C:\\dbfs\\readme.*", {"README"}},
      {"C:\\dbfs\\firm000?", {"Firm0001/", "Firm0002/", "Firm0003/"}},
      {"C:dbfs\\*.fpt", {"podmioty.fpt"}},
      {"C:*", {"Dbfs/"}},
      {tree_.path() + "/Dbfs/*.FPT", {"podmioty.fpt"}},
      {"C:\\dbfs\\", {}},                       // no pattern
      {"C:\\dbfs\\podmioty.dbf\\*.*", {}},      // a file as the folder
      {"D:\\dbfs\\*.*", {}},                    // unmapped drive
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Found(c.name.c_str()), c.found);
  }
}

TEST_F(FileFindTest, StepsThroughTheMatchesAsThePlatformDoes) {
  CFileFind finder;
  EXPECT_FALSE(finder.FindNextFile());  // no search yet
  ASSERT_TRUE(finder.FindFile("C:\\DBFS\\firm000?", 0));
  // The root keeps the caller's spelling "DBFS", while the names stepped onto below are spelled as
  // on disk.
  EXPECT_EQ(finder.GetRoot(), "C:\\DBFS\\");
  EXPECT_EQ(finder.GetFileName(), "");  // before the first step
  EXPECT_FALSE(finder.IsDirectory());

  EXPECT_TRUE(finder.FindNextFile());
  EXPECT_EQ(finder.GetFileName(), "Firm0001");
  EXPECT_EQ(finder.GetFilePath(), "C:\\DBFS\\Firm0001");
  EXPECT_TRUE(finder.IsDirectory());
  EXPECT_FALSE(finder.IsDots());
  EXPECT_TRUE(finder.FindNextFile());
  EXPECT_FALSE(finder.FindNextFile());  // stepped to the last
  EXPECT_EQ(finder.GetFileName(), "Firm0003");
  EXPECT_FALSE(finder.FindNextFile());  // nothing further: stays at the last
  EXPECT_EQ(finder.GetFileName(), "Firm0003");

  // A new search replaces the old one, also when it finds nothing.
  ASSERT_TRUE(finder.FindFile("c:/dbfs/PODMIOTY.dbf"));
  EXPECT_FALSE(finder.FindNextFile());
  EXPECT_EQ(finder.GetFilePath(), "c:/dbfs/PODMIOTY.DBF");
  EXPECT_EQ(finder.GetFileTitle(), "PODMIOTY");
  EXPECT_FALSE(finder.FindFile("C:\\dbfs\\nothing.*"));
  EXPECT_EQ(finder.GetFileName(), "");
  EXPECT_EQ(finder.GetRoot(), "");

  ASSERT_TRUE(finder.FindFile("C:\\dbfs\\readme"));
  finder.FindNextFile();
  EXPECT_EQ(finder.GetFileTitle(), "README");
  finder.Close();
  EXPECT_EQ(finder.GetFileName(), "");
  EXPECT_FALSE(finder.FindNextFile());
}

TEST_F(FileFindTest, NullNameSearchesTheCurrentFolder) {
  char* previous = ::getcwd(nullptr, 0);
  ASSERT_NE(previous, nullptr);
  ASSERT_EQ(::chdir(tree_.File("Dbfs/Firm0001").c_str()), 0);
  CFileFind finder;
  // The outcome is kept in a variable so that the old folder is restored before ASSERT_TRUE, which
  // would leave the test at once. The step after it must work from what FindFile gathered, since
  // the current folder is no longer the searched one.
  bool found = finder.FindFile();
  EXPECT_EQ(::chdir(previous), 0);
  ::free(previous);
  ASSERT_TRUE(found);
  EXPECT_FALSE(finder.FindNextFile());
  EXPECT_EQ(finder.GetFilePath(), "KV.TRAS");
  EXPECT_EQ(finder.GetRoot(), "");
}

TEST_F(FileFindTest, UnlistableFolderFindsNothing) {
  FaultEnv faults;
  // A search needs the listing of the folder that holds the name, even for an exact spelling. So
  // KV.TRAS inside Firm0001 is lost, while Firm0001 itself is still found through the listing of
  // Dbfs.
  faults.FailList(tree_.File("Dbfs/Firm0001"));
  fs::ScopedEnv scoped(&faults);
  CFileFind finder;
  EXPECT_FALSE(finder.FindFile("C:\\Dbfs\\Firm0001\\KV.TRAS"));
  EXPECT_TRUE(finder.FindFile("C:\\Dbfs\\Firm0001"));
}

}  // namespace
