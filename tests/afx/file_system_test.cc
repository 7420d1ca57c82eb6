#include "platform/afx/file_system.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "tests/support/fault_env.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = afx::fs;
using dbf_testing::FaultEnv;
using dbf_testing::TempDir;

// Names in mixed case as data copied off DOS machines has them, and a folder
// whose entries differ only in case.
class FileSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tree_.WriteFile("Dbfs/PODMIOTY.DBF", "0123456789");
    tree_.WriteFile("Dbfs/Firm0001/KV.TRAS");
    tree_.WriteFile("Case/abc", "lower");
    tree_.WriteFile("Case/Abc", "title");
    tree_.WriteFile("Case/ABC", "upper");
    tree_.Sub("Case/Sub");
    fs::SetDriveMapping('C', tree_.path());
  }
  void TearDown() override { fs::ClearDriveMap(); }

  // What `path` resolves to, as a path below the tree ("" for the tree
  // itself), or "(none)".
  std::string Below(const std::string& path) {
    std::optional<fs::Resolved> r = fs::Resolve(path);
    if (!r) return "(none)";
    if (r->path == tree_.path()) return "";
    if (r->path.compare(0, tree_.path().size() + 1, tree_.path() + "/") != 0) return "outside: " + r->path;
    return r->path.substr(tree_.path().size() + 1);
  }

  TempDir tree_;
};

TEST_F(FileSystemTest, ResolvesEachComponentExactlyElseIgnoringCase) {
  struct Case {
    const char* path;  // below the tree, Windows style
    const char* real;  // below the tree, or "(none)"
    bool is_directory;
  };
  const Case cases[] = {
      {"\\Dbfs\\PODMIOTY.DBF", "Dbfs/PODMIOTY.DBF", false},
      {"\\dbfs\\podmioty.dbf", "Dbfs/PODMIOTY.DBF", false},
      {"\\DBFS\\firm0001\\kv.tras", "Dbfs/Firm0001/KV.TRAS", false},
      // Entries differing only in case: the exact one, else the first in byte order.
      {"\\Case\\abc", "Case/abc", false},
      {"\\Case\\Abc", "Case/Abc", false},
      {"\\Case\\ABC", "Case/ABC", false},
      {"\\case\\aBC", "Case/ABC", false},
      {"\\case\\SUB", "Case/Sub", true},
      // Separators: doubled, mixed, trailing.
      {"\\\\Dbfs\\\\\\PODMIOTY.DBF", "Dbfs/PODMIOTY.DBF", false},
      {"/dbfs\\Firm0001/kv.tras", "Dbfs/Firm0001/KV.TRAS", false},
      {"\\dbfs\\", "Dbfs", true},
      {"\\dbfs\\firm0001//", "Dbfs/Firm0001", true},
      {"\\dbfs\\podmioty.dbf\\", "(none)", false},
      // "." and ".." apply to the text, before any lookup.
      {"\\dbfs\\.\\firm0001\\..\\podmioty.dbf", "Dbfs/PODMIOTY.DBF", false},
      {"\\dbfs\\missing\\..\\podmioty.dbf", "Dbfs/PODMIOTY.DBF", false},
      {"\\dbfs\\podmioty.dbf\\..", "Dbfs", true},
      // Missing components and files used as folders name nothing.
      {"\\dbfs\\missing.dbf", "(none)", false},
      {"\\missing\\podmioty.dbf", "(none)", false},
      {"\\dbfs\\podmioty.dbf\\x", "(none)", false},
      {"\\dbfs\\firm0001\\kv.tras\\kv.tras", "(none)", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    std::string path = tree_.path() + c.path;
    EXPECT_EQ(Below(path), c.real);
    if (std::optional<fs::Resolved> r = fs::Resolve(path)) {
      EXPECT_EQ(r->is_directory, c.is_directory);
    }
  }
}

TEST_F(FileSystemTest, DrivePrefixGoesThroughTheDriveMap) {
  tree_.WriteFile("plik");
  fs::SetDriveMapping('e', tree_.File("plik"));
  fs::SetDriveMapping('F', tree_.File("missing"));
  struct Case {
    const char* path;
    const char* real;
  };
  const Case cases[] = {
      {"C:\\DBFS\\podmioty.dbf", "Dbfs/PODMIOTY.DBF"},
      {"c:\\dbfs", "Dbfs"},
      {"c:/dbfs/FIRM0001/", "Dbfs/Firm0001"},
      {"C:dbfs\\podmioty.dbf", "Dbfs/PODMIOTY.DBF"},  // drive-relative: from the drive's folder
      {"C:\\", ""},
      {"C:", ""},
      // ".." stops at the drive's root: the map confines a drive to its folder.
      {"C:\\..", ""},
      {"C:\\..\\..\\Dbfs\\PODMIOTY.DBF", "Dbfs/PODMIOTY.DBF"},
      {"C:..\\dbfs", "Dbfs"},
      {"D:\\dbfs", "(none)"},   // unmapped
      {"E:\\x", "(none)"},      // mapped to a file
      {"E:\\", "(none)"},
      {"F:\\", "(none)"},       // mapped to a missing folder
      {"1:\\dbfs", "(none)"},   // not a drive: a relative component "1:" that is not there
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(Below(c.path), c.real);
  }
  EXPECT_EQ(fs::DriveFolder('c'), tree_.path());
  fs::RemoveDriveMapping('c');
  EXPECT_EQ(Below("C:\\dbfs"), "(none)");
}

// Relative paths start from the current folder; leading ".." components
// stay, however many there are.
TEST_F(FileSystemTest, RelativePathsKeepTheirLeadingParentSteps) {
  char* previous = ::getcwd(nullptr, 0);
  ASSERT_NE(previous, nullptr);
  ASSERT_EQ(::chdir(tree_.File("Dbfs/Firm0001").c_str()), 0);
  struct Case {
    const char* path;
    const char* real;
    bool is_directory;
  };
  const Case cases[] = {
      {"kv.tras", "KV.TRAS", false},
      {".\\KV.TRAS", "KV.TRAS", false},
      {".", ".", true},
      {"..\\podmioty.dbf", "../PODMIOTY.DBF", false},
      {"..\\..\\case\\abc", "../../Case/abc", false},
      {"x\\..\\..\\..\\case", "../../Case", true},
      {"..\\..", "../..", true},
      {"..\\missing", "(none)", false},
      {"", "(none)", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    std::optional<fs::Resolved> r = fs::Resolve(c.path);
    EXPECT_EQ(r ? r->path : std::string("(none)"), c.real);
    if (r) {
      EXPECT_EQ(r->is_directory, c.is_directory);
    }
  }
  EXPECT_EQ(::chdir(previous), 0);
  ::free(previous);
}

TEST(SplitPathTest, PartsOfWindowsStylePaths) {
  struct Case {
    const char* path;
    char drive;
    bool absolute;
    std::vector<std::string> components;
    bool trailing;
  };
  const Case cases[] = {
      {"c:\\X\\\\dbfs\\", 'C', true, {"X", "dbfs"}, true},
      {"C:x/y", 'C', false, {"x", "y"}, false},
      {"\\\\", 0, true, {}, true},
      {"a/../b", 0, false, {"a", "..", "b"}, false},
      {"1:\\a", 0, false, {"1:", "a"}, false},
      {"", 0, false, {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    fs::PathParts parts = fs::SplitPath(c.path);
    EXPECT_EQ(parts.drive, c.drive);
    EXPECT_EQ(parts.absolute, c.absolute);
    EXPECT_EQ(parts.components, c.components);
    EXPECT_EQ(parts.trailing_separator, c.trailing);
  }
}

TEST_F(FileSystemTest, NameWithAZeroByteResolvesToNothing) {
  std::string path = tree_.path() + "/Dbfs/PODMIOTY.DBF";
  path.insert(path.size() - 4, 1, '\0');  // ".../PODMIOTY\0.DBF"
  EXPECT_FALSE(fs::Resolve(path));
}

TEST_F(FileSystemTest, DefaultEnvReadsRegularFilesOnly) {
  fs::Env* env = fs::Env::Default();
  std::string error;
  std::unique_ptr<fs::ReadableFile> file = env->OpenRead(tree_.File("Dbfs/PODMIOTY.DBF"), &error);
  ASSERT_NE(file, nullptr) << error;
  EXPECT_EQ(file->Size(), 10u);
  char buf[8] = {};
  EXPECT_EQ(file->ReadAt(6, buf, sizeof buf, &error), 4);  // short only at the end
  EXPECT_EQ(std::string(buf, 4), "6789");
  EXPECT_EQ(file->ReadAt(100, buf, sizeof buf, &error), 0);

  // Neither a folder nor a FIFO opens; the FIFO must not wait for a writer.
  std::string fifo = tree_.File("Dbfs/PIPE.DBF");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  struct Case {
    std::string path;
    const char* error;
  };
  const Case cases[] = {
      {tree_.File("Dbfs"), "is a folder"},
      {fifo, "is not a regular file"},
      {tree_.File("missing"), "No such file or directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    error.clear();
    EXPECT_EQ(env->OpenRead(c.path, &error), nullptr);
    EXPECT_EQ(error, c.error);
  }
  std::vector<fs::DirEntry> entries;
  EXPECT_FALSE(env->ListDirectory(tree_.File("missing"), &entries));
  ASSERT_TRUE(env->ListDirectory(tree_.File("Case"), &entries));
  EXPECT_EQ(entries.size(), 4u);
}

TEST_F(FileSystemTest, InstalledEnvSeesEveryAccessAndCanFailIt) {
  const std::string dbf = fs::Resolve("C:\\dbfs\\podmioty.dbf")->path;
  FaultEnv faults;
  faults.FailOpen(dbf, "dysk niedostępny");
  faults.FailReadsFrom(tree_.File("Case/abc"), 3);
  faults.FailList(tree_.File("Dbfs"));
  fs::ScopedEnv scoped(&faults);
  EXPECT_EQ(fs::CurrentEnv(), &faults);

  std::string error;
  EXPECT_EQ(fs::CurrentEnv()->OpenRead(dbf, &error), nullptr);
  EXPECT_EQ(error, "dysk niedostępny");

  std::unique_ptr<fs::ReadableFile> file = fs::CurrentEnv()->OpenRead(tree_.File("Case/abc"), &error);
  ASSERT_NE(file, nullptr);
  char buf[5] = {};
  EXPECT_EQ(file->ReadAt(0, buf, 3, &error), 3);
  EXPECT_EQ(file->ReadAt(0, buf, 5, &error), -1);
  EXPECT_EQ(error, "injected read failure");
  EXPECT_EQ(faults.opens("podmioty.dbf") + faults.opens("abc"), 2u);

  // Resolution goes through the installed Env too: exact names need no
  // listing, but a case-insensitive match in an unlistable folder fails.
  EXPECT_EQ(Below("C:\\Dbfs\\PODMIOTY.DBF"), "Dbfs/PODMIOTY.DBF");
  EXPECT_EQ(Below("C:\\Dbfs\\podmioty.dbf"), "(none)");
  EXPECT_EQ(Below("C:\\Dbfs\\firm0001"), "(none)");
}

TEST(FileSystemEnvTest, ScopedEnvRestoresThePrevious) {
  FaultEnv outer;
  FaultEnv inner;
  {
    fs::ScopedEnv a(&outer);
    {
      fs::ScopedEnv b(&inner);
      EXPECT_EQ(fs::CurrentEnv(), &inner);
    }
    EXPECT_EQ(fs::CurrentEnv(), &outer);
  }
  EXPECT_EQ(fs::CurrentEnv(), fs::Env::Default());
}

}  // namespace
