/*
 * Checks how Windows-style paths find real files on a disk where case matters, and how refused or
 * failing access is reported. The fixture builds a small tree in a temporary folder and maps drive
 * C to it; its tests pass paths to Resolve and compare the answer with the tree. The drive map and
 * the current Env outlast a single call, so the fixture clears the map after each test and a
 * substitute Env is installed through a ScopedEnv. Failures come from a FaultEnv or, near the end,
 * from real permission bits.
 */
#include "platform/afx/file_system.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "tests/support/fault_env.h"
#include "tests/support/temp_dir.h"
#include "tests/support/unprivileged.h"

namespace {

namespace fs = afx::fs;
using dbf_testing::FaultEnv;
using dbf_testing::TempDir;

// Names in mixed case as data copied off DOS machines has them, and a folder
// whose entries differ only in case.
class FileSystemTest : public ::testing::Test {
 protected:
  // The Case folder needs a file system that tells case apart; elsewhere its three files would be
  // one. The ten digits in PODMIOTY.DBF are what the size and offset checks of the reading test
  // count on.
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
    // The slash belongs to the comparison, so that a neighbour sharing the prefix is not taken for
    // a part of the tree: with the tree at /tmp/t, /tmp/t2/x is outside. The same extra character
    // is cut off below, so /tmp/t/Dbfs becomes "Dbfs".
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
  // "aBC" matches three names ignoring case and none exactly. Capitals come before small letters
  // in byte order, so the candidates stand as ABC, Abc, abc and the first wins. A trailing
  // separator asks for a folder, which is why "podmioty.dbf\" names nothing while "dbfs\"
  // resolves.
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
    // The tree's own path goes in front with its forward slashes, so each row also tests a path
    // that mixes both kinds of separator and has no drive letter.
    std::string path = tree_.path() + c.path;
    EXPECT_EQ(Below(path), c.real);
    // Rows marked "(none)" have no kind to compare, so their `false` is only a filler.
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
  // In "C:\..\..\Dbfs\PODMIOTY.DBF" both steps up are dropped at the root and Dbfs is still looked
  // up in the mapped folder. Joining the text to that folder instead would climb two levels above
  // it.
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
  // The mapping was set with 'C' and is read and removed with 'c': either case of the letter means
  // the same drive.
  EXPECT_EQ(fs::DriveFolder('c'), tree_.path());
  fs::RemoveDriveMapping('c');
  EXPECT_EQ(Below("C:\\dbfs"), "(none)");
}

// Relative paths start from the current folder; leading ".." components
// stay, however many there are.
TEST_F(FileSystemTest, RelativePathsKeepTheirLeadingParentSteps) {
  // With a null buffer getcwd allocates the result itself, so it has to be freed at the end.
  char* previous = ::getcwd(nullptr, 0);
  ASSERT_NE(previous, nullptr);
  ASSERT_EQ(::chdir(tree_.File("Dbfs/Firm0001").c_str()), 0);
  struct Case {
    const char* path;
    const char* real;
    bool is_directory;
  };
  // In "x\..\..\..\case" the first ".." cancels x, which need not exist, and the other two stay:
  // from Dbfs/Firm0001 they lead up to the tree, giving "../../Case". The empty path names
  // nothing, whereas "." is the current folder.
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
    // Asked directly and not through Below, which would report these relative answers as outside
    // the tree.
    std::optional<fs::Resolved> r = fs::Resolve(c.path);
    EXPECT_EQ(r ? r->path : std::string("(none)"), c.real);
    if (r) {
      EXPECT_EQ(r->is_directory, c.is_directory);
    }
  }
  // The current folder belongs to the whole process and lies inside the temporary tree, so later
  // tests must not be left in it. EXPECT and not ASSERT, so that the buffer is freed even if this
  // fails.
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
  // SplitPath only cuts the text up. The drive letter comes back as a capital, or 0 if there is
  // none, and doubled separators leave no empty component. ".." stays a component, so taking it
  // away is left to Resolve. "C:x/y" has a drive but is not absolute, and a path of separators
  // alone is absolute with no components, its last separator counting as trailing.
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
  // Four from the end is the position of the dot. A std::string carries the zero byte along, but
  // system calls stop at it and would look up the shorter name ".../PODMIOTY", a different one
  // from that asked for.
  path.insert(path.size() - 4, 1, '\0');  // ".../PODMIOTY\0.DBF"
  EXPECT_FALSE(fs::Resolve(path));
}

TEST_F(FileSystemTest, DefaultEnvReadsRegularFilesOnly) {
  fs::Env* env = fs::Env::Default();
  fs::Error open_error;
  std::string error;
  std::unique_ptr<fs::ReadableFile> file = env->OpenRead(tree_.File("Dbfs/PODMIOTY.DBF"), &open_error);
  ASSERT_NE(file, nullptr) << open_error.detail;
  EXPECT_EQ(file->Size(), 10u);
  char buf[8] = {};
  // Eight bytes are asked for at offset 6 of 10, so only 4 are left to give. Starting beyond the
  // end is no error either: it answers 0, while -1 is kept for failures.
  EXPECT_EQ(file->ReadAt(6, buf, sizeof buf, &error), 4);  // short only at the end
  EXPECT_EQ(std::string(buf, 4), "6789");
  EXPECT_EQ(file->ReadAt(100, buf, sizeof buf, &error), 0);

  // Neither a folder nor a FIFO opens; the FIFO must not wait for a writer.
  std::string fifo = tree_.File("Dbfs/PIPE.DBF");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  struct Case {
    std::string path;
    const char* error;
    fs::Failure failure;
  };
  const Case cases[] = {
      {tree_.File("Dbfs"), "is a folder", fs::Failure::kOther},
      {fifo, "is not a regular file", fs::Failure::kOther},
      {tree_.File("missing"), "No such file or directory", fs::Failure::kNotFound},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // Cleared for each row, so that values left by the row before cannot satisfy the checks.
    open_error = fs::Error{};
    EXPECT_EQ(env->OpenRead(c.path, &open_error), nullptr);
    EXPECT_EQ(open_error.detail, c.error);
    EXPECT_EQ(open_error.failure, c.failure);
    EXPECT_EQ(open_error.path, c.path);
  }
  std::vector<fs::DirEntry> entries;
  EXPECT_FALSE(env->ListDirectory(tree_.File("missing"), &entries, nullptr));
  ASSERT_TRUE(env->ListDirectory(tree_.File("Case"), &entries, nullptr));
  // Three files and the folder Sub; the system's "." and ".." entries are not among them.
  EXPECT_EQ(entries.size(), 4u);
}

TEST_F(FileSystemTest, InstalledEnvSeesEveryAccessAndCanFailIt) {
  // Resolved before the failing Env is installed, because FailOpen is given the real path and not
  // the Windows one.
  const std::string dbf = fs::Resolve("C:\\dbfs\\podmioty.dbf")->path;
  FaultEnv faults;
  faults.FailOpen(dbf, "dysk niedostępny");
  // Bytes 0 to 2 stay readable. Below, a read of 3 bytes from 0 succeeds, and one of 5 runs into
  // byte 3 and fails as a whole with -1, not with a short count.
  faults.FailReadsFrom(tree_.File("Case/abc"), 3);
  faults.FailList(tree_.File("Dbfs"));
  fs::ScopedEnv scoped(&faults);
  EXPECT_EQ(fs::CurrentEnv(), &faults);

  fs::Error open_error;
  EXPECT_EQ(fs::CurrentEnv()->OpenRead(dbf, &open_error), nullptr);
  EXPECT_EQ(open_error.detail, "dysk niedostępny");

  std::string error;
  std::unique_ptr<fs::ReadableFile> file = fs::CurrentEnv()->OpenRead(tree_.File("Case/abc"), &open_error);
  ASSERT_NE(file, nullptr);
  char buf[5] = {};
  EXPECT_EQ(file->ReadAt(0, buf, 3, &error), 3);
  EXPECT_EQ(file->ReadAt(0, buf, 5, &error), -1);
  EXPECT_EQ(error, "injected read failure");
  // The refused open counts too: one attempt on each of the two files makes 2.
  EXPECT_EQ(faults.opens("podmioty.dbf") + faults.opens("abc"), 2u);

  // Resolution goes through the installed Env too: exact names need no
  // listing, but a case-insensitive match in an unlistable folder fails.
  EXPECT_EQ(Below("C:\\Dbfs\\PODMIOTY.DBF"), "Dbfs/PODMIOTY.DBF");
  EXPECT_EQ(Below("C:\\Dbfs\\podmioty.dbf"), "(none)");
  EXPECT_EQ(Below("C:\\Dbfs\\firm0001"), "(none)");
}

// Resolve says why it found nothing: a wrong name, refused access or
// another failure of the system, with the real path where it stopped.
TEST_F(FileSystemTest, ResolveTellsWhyItFoundNothing) {
  FaultEnv faults;
  faults.DenyFolder("Firm0001");
  faults.FailList(tree_.File("Case"));
  fs::ScopedEnv scoped(&faults);
  struct Case {
    const char* path;
    std::optional<fs::Failure> failure;  // nothing: it resolves
    std::string at;                      // the path the error names
  };
  // The error names the real path up to the component that stopped the search, in the disk's
  // spelling: "dbfs" is reported as "Dbfs", followed by the missing name as it was asked for.
  // Inside a folder that refuses access a present and an absent name give the same answer,
  // kNotPermitted, since nobody can tell them apart there. Likewise a failed listing is kOther and
  // not kNotFound: the name may well exist.
  const Case cases[] = {
      {"C:\\dbfs\\missing.dbf", fs::Failure::kNotFound, tree_.File("Dbfs/missing.dbf")},
      {"C:\\missing\\podmioty.dbf", fs::Failure::kNotFound, tree_.File("missing")},
      {"C:\\dbfs\\podmioty.dbf\\x", fs::Failure::kNotFound, tree_.File("Dbfs/PODMIOTY.DBF")},
      {"C:\\dbfs\\podmioty.dbf\\", fs::Failure::kNotFound, tree_.File("Dbfs/PODMIOTY.DBF")},
      {"Q:\\dbfs", fs::Failure::kNotFound, "Q:"},
      {"", fs::Failure::kNotFound, ""},
      // A folder that refuses access is seen, but nothing in it is.
      {"C:\\dbfs\\FIRM0001", std::nullopt, ""},
      {"C:\\dbfs\\firm0001\\kv.tras", fs::Failure::kNotPermitted, tree_.File("Dbfs/Firm0001")},
      {"C:\\dbfs\\firm0001\\missing", fs::Failure::kNotPermitted, tree_.File("Dbfs/Firm0001")},
      // An exact name needs no listing; another case does.
      {"C:\\case\\abc", std::nullopt, ""},
      {"C:\\case\\aBc", fs::Failure::kOther, tree_.File("Case")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    fs::Error error;
    std::optional<fs::Resolved> r = fs::Resolve(c.path, &error);
    EXPECT_EQ(r.has_value(), !c.failure.has_value());
    // For a path that resolves, only the answer itself is checked; what the error then holds is
    // left open.
    if (!c.failure) continue;
    EXPECT_EQ(error.failure, *c.failure) << error.detail;
    EXPECT_EQ(error.path, c.at);
    EXPECT_FALSE(error.detail.empty());
  }
}

TEST(FileSystemErrorTest, ErrnoValuesBecomeTheirFailures) {
  // ENOTDIR counts as not found because a file used as a folder names nothing. A used-up quota and
  // a file grown too large count as lack of space, like a full disk. Codes without a group of
  // their own, such as EIO, become kOther.
  const std::pair<int, fs::Failure> cases[] = {
      {ENOENT, fs::Failure::kNotFound},     {ENOTDIR, fs::Failure::kNotFound},
      {EACCES, fs::Failure::kNotPermitted}, {EPERM, fs::Failure::kNotPermitted},
      {EEXIST, fs::Failure::kExists},       {ENOTEMPTY, fs::Failure::kExists},
      {ENOSPC, fs::Failure::kNoSpace},      {EDQUOT, fs::Failure::kNoSpace},
      {EFBIG, fs::Failure::kNoSpace},       {EIO, fs::Failure::kOther},
      {ELOOP, fs::Failure::kOther},         {ENAMETOOLONG, fs::Failure::kOther},
  };
  for (const auto& [value, failure] : cases) {
    SCOPED_TRACE(value);
    EXPECT_EQ(fs::FailureOfErrno(value), failure);
    // Must sort the value just as FailureOfErrno does, and add the path and a readable text.
    fs::Error e = fs::ErrorFromErrno(value, "/x");
    EXPECT_EQ(e.failure, failure);
    EXPECT_EQ(e.path, "/x");
    EXPECT_FALSE(e.detail.empty());
  }
}

// The system's own refusals, with real permissions (chmod 000): the
// default Env tells them from missing names.
TEST(FileSystemErrorTest, TheDefaultEnvTellsRefusedAccessFromMissingNames) {
  TempDir tree;
  tree.WriteFile("Locked/KSIEGA.DBF", "x");
  const std::string secret = tree.WriteFile("SECRET.DBF", "x");
  dbf_testing::OpenForOthers(tree.path());
  // An ordinary user cannot empty a folder at mode 000, so its mode is put back at the end, before
  // `tree` is destroyed.
  ASSERT_EQ(::chmod(tree.File("Locked").c_str(), 0), 0);
  ASSERT_EQ(::chmod(secret.c_str(), 0), 0);
  // Permission bits do not hold back root, so the checks run through WhereAccessIsChecked. They
  // gather their failures in a string, which comes back as the result and is judged once, outside.
  const std::string answer = dbf_testing::WhereAccessIsChecked([&]() -> std::string {
    std::string wrong;
    auto expect = [&](bool ok, const std::string& what) {
      if (!ok) wrong += what + "; ";
    };
    fs::Env* env = fs::Env::Default();
    fs::Error error;
    expect(!fs::Resolve(tree.File("Locked/KSIEGA.DBF"), &error) && error.failure == fs::Failure::kNotPermitted,
           "a file in a locked folder: " + error.detail);
    // Looking up a name takes rights on the folder that holds it, not on the thing named. So the
    // locked folder itself is found, although nothing inside it is, and further down Stat succeeds
    // on a file that OpenRead may not open.
    expect(fs::Resolve(tree.File("Locked")).has_value(), "the locked folder itself is seen");
    expect(!fs::Resolve(tree.File("Missing/KSIEGA.DBF"), &error) && error.failure == fs::Failure::kNotFound,
           "a missing folder: " + error.detail);
    std::vector<fs::DirEntry> entries;
    expect(!env->ListDirectory(tree.File("Locked"), &entries, &error) &&
               error.failure == fs::Failure::kNotPermitted && error.path == tree.File("Locked"),
           "listing the locked folder: " + error.detail);
    expect(env->OpenRead(secret, &error) == nullptr && error.failure == fs::Failure::kNotPermitted &&
               error.detail == "Permission denied",
           "opening a locked file: " + error.detail);
    // Starts as true, so that the false expected afterwards can only have been written by Stat.
    bool is_directory = true;
    expect(env->Stat(secret, &is_directory, &error) && !is_directory, "a locked file is seen");
    return wrong;
  });
  ::chmod(tree.File("Locked").c_str(), 0755);
  // Empty when each check held; otherwise the text lists those that failed.
  EXPECT_EQ(answer, "");
}

// The scopes end innermost first, and each puts back the Env it found when it began, not simply
// the default one. The last check holds only if no Env was left installed before this test either.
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
