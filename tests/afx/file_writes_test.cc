// The default Env's writing: new files of unique names with the user's
// permissions, reads and writes at offsets, renames that replace or must
// not, removal, and what a path names without following a last link.
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <set>
#include <string>

#include <gtest/gtest.h>

#include "platform/afx/file_system.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = afx::fs;
using dbf_testing::TempDir;

std::string Contents(const std::string& path) {
  std::unique_ptr<fs::ReadableFile> file = fs::Env::Default()->OpenRead(path, nullptr);
  // A file that cannot be opened gives a text of its own, so that a missing file is not mistaken
  // for an empty one.
  if (!file) return "(none)";
  std::string bytes(file->Size(), '\0');
  // The result goes unchecked: a read that falls short leaves zero bytes in the string, and the
  // caller's comparison fails on them.
  file->ReadAt(0, bytes.data(), bytes.size(), nullptr);
  return bytes;
}

TEST(FileWritesTest, UniqueFilesAreNewEachTimeWithTheUsersPermissions) {
  TempDir dir;
  fs::Env* env = fs::Env::Default();
  // The umask belongs to the whole process, so the old one is kept and put back after the loop.
  // With 027 the expected mode is 0666 & ~027 = 0640, which differs from the 0600 that mkstemp
  // gives by itself.
  const mode_t mask = ::umask(027);
  std::set<std::string> names;
  for (int i = 0; i < 20; ++i) {
    std::string path;
    fs::Error error;
    std::unique_ptr<fs::WritableFile> file = env->CreateUniqueFile(dir.File(".out.tras-"), &path, &error);
    ASSERT_TRUE(file) << error.detail;
    // Searching backwards from position 0 can match only at the start, so this tests for the
    // prefix.
    EXPECT_EQ(path.rfind(dir.File(".out.tras-"), 0), 0u) << path;
    EXPECT_EQ(path.size(), dir.File(".out.tras-").size() + 6);
    names.insert(path);
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u) << "0666 less the umask";
  }
  ::umask(mask);
  // The set drops duplicates, so a single repeated name would leave fewer than 20.
  EXPECT_EQ(names.size(), 20u);
  fs::Error error;
  std::string path;
  EXPECT_FALSE(env->CreateUniqueFile(dir.File("missing/.out.tras-"), &path, &error));
  EXPECT_EQ(error.failure, fs::Failure::kNotFound);
}

TEST(FileWritesTest, WritesReadsTruncatesAndFlushesAtOffsets) {
  TempDir dir;
  fs::Env* env = fs::Env::Default();
  std::string path;
  std::unique_ptr<fs::WritableFile> file = env->CreateUniqueFile(dir.File("f-"), &path, nullptr);
  ASSERT_TRUE(file);
  ASSERT_TRUE(file->WriteAt(0, "hello world", 11, nullptr));
  // Overwrites bytes 6 to 10 and adds one past the old end: 6 + 6 = 12 bytes, where 11 stood
  // before.
  ASSERT_TRUE(file->WriteAt(6, "WORLD!", 6, nullptr));
  std::uint64_t size = 0;
  ASSERT_TRUE(file->Size(&size, nullptr));
  EXPECT_EQ(size, 12u);
  char buf[32] = {};
  // Asks for 32 bytes at offset 6 of a 12-byte file, so only 12 - 6 = 6 are left to give.
  EXPECT_EQ(file->ReadAt(6, buf, sizeof buf, nullptr), 6) << "fewer only at the end";
  EXPECT_EQ(std::string(buf, 6), "WORLD!");
  ASSERT_TRUE(file->Truncate(5, nullptr));
  EXPECT_TRUE(file->Sync(nullptr));
  // Destroys the writer before the file is read back by its name.
  file.reset();
  EXPECT_EQ(Contents(path), "hello");
  // Opened again for writing, and made by OpenWritable when asked to.
  file = env->OpenWritable(path, false, nullptr);
  ASSERT_TRUE(file);
  // Opening again must keep the five bytes already there: the write at offset 5 then extends
  // "hello" to "hello!".
  EXPECT_TRUE(file->WriteAt(5, "!", 1, nullptr));
  file.reset();
  EXPECT_EQ(Contents(path), "hello!");
  fs::Error error;
  EXPECT_FALSE(env->OpenWritable(dir.File("new"), false, &error));
  EXPECT_EQ(error.failure, fs::Failure::kNotFound);
  EXPECT_TRUE(env->OpenWritable(dir.File("new"), true, nullptr));
  EXPECT_FALSE(env->OpenWritable(dir.path(), false, &error)) << "a folder is no file to write";
  EXPECT_EQ(error.failure, fs::Failure::kOther);
  // Nobody reads this FIFO, so a plain blocking open for writing would wait for a reader and hang
  // the test.
  ASSERT_EQ(::mkfifo(dir.File("fifo").c_str(), 0600), 0);
  EXPECT_FALSE(env->OpenWritable(dir.File("fifo"), false, &error)) << "nor a FIFO, and opening it does not wait";
  EXPECT_EQ(error.detail, "is not a regular file");
}

TEST(FileWritesTest, RenameReplacesOnlyWhenAskedAndNeverFollowsALink) {
  struct Case {
    const char* what;
    const char* at_to;  // what stands at `to` first: "", "file", "link", "dangling"
    bool replace;
    bool renamed;
  };
  const Case cases[] = {
      {"nothing there", "", false, true},           {"a file, kept", "file", false, false},
      {"a file, replaced", "file", true, true},     {"a link, kept", "link", false, false},
      {"a dangling link, kept", "dangling", false, false}, {"a link itself replaced", "link", true, true},
  };
  fs::Env* env = fs::Env::Default();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets a folder of its own, so nothing left by the one before stands at `to`.
    TempDir dir;
    const std::string from = dir.WriteFile("from", "new");
    const std::string target = dir.WriteFile("target", "target");
    const std::string to = dir.File("to");
    const std::string at_to = c.at_to;
    if (at_to == "file") dir.WriteFile("to", "old");
    // Matters only for the two link cases: "link" points to an existing file, "dangling" to a path
    // where nothing is. A check for existence that followed links would find `to` free in the
    // dangling case and wrongly rename over it.
    const std::string link_target = at_to == "link" ? target : dir.File("nowhere");
    if (at_to == "link" || at_to == "dangling") {
      ASSERT_EQ(::symlink(link_target.c_str(), to.c_str()), 0);
    }
    fs::Error error;
    EXPECT_EQ(env->Rename(from, to, c.replace, &error), c.renamed);
    if (c.renamed) {
      // Reading follows links, so this alone would also pass if "new" had been written through the
      // link; the check of `target` below rules that out.
      EXPECT_EQ(Contents(to), "new");
    } else {
      EXPECT_EQ(error.failure, fs::Failure::kExists);
      // A refused rename must leave the source in place with its bytes.
      EXPECT_EQ(Contents(from), "new");
    }
    EXPECT_EQ(Contents(target), "target") << "what a link names is never written";
  }
}

TEST(FileWritesTest, InspectTellsWhatAPathNamesWithoutFollowingALastLink) {
  TempDir dir;
  dir.WriteFile("file", "x");
  dir.Sub("folder");
  ASSERT_EQ(::symlink(dir.File("file").c_str(), dir.File("link").c_str()), 0);
  ASSERT_EQ(::symlink(dir.File("nowhere").c_str(), dir.File("dangling").c_str()), 0);
  ASSERT_EQ(::symlink(dir.File("folder").c_str(), dir.File("folder-link").c_str()), 0);
  ASSERT_EQ(::mkfifo(dir.File("fifo").c_str(), 0600), 0);
  int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address {};
  address.sun_family = AF_UNIX;
  const std::string socket_path = dir.File("socket");
  // The path must be strictly shorter than the field, to leave room for the terminating zero. The
  // copy below adds none and relies on the address having been zeroed.
  ASSERT_LT(socket_path.size(), sizeof address.sun_path);
  socket_path.copy(address.sun_path, socket_path.size());
  // Binding is what creates the socket's entry in the folder.
  ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  // A trailing slash makes the system resolve the link, so "folder-link/" is the folder while
  // "folder-link" is the link. A path below a plain file counts as missing, just like a name that
  // is not there.
  const std::pair<std::string, fs::EntryKind> cases[] = {
      {dir.File("file"), fs::EntryKind::kFile},
      {dir.File("folder"), fs::EntryKind::kFolder},
      {dir.File("link"), fs::EntryKind::kSymlink},
      {dir.File("dangling"), fs::EntryKind::kSymlink},
      {dir.File("folder-link"), fs::EntryKind::kSymlink},
      {dir.File("folder-link/"), fs::EntryKind::kFolder},
      {dir.File("fifo"), fs::EntryKind::kFifo},
      {socket_path, fs::EntryKind::kSocket},
      {"/dev/null", fs::EntryKind::kCharacterDevice},
      {dir.File("missing"), fs::EntryKind::kMissing},
      {dir.File("file/below"), fs::EntryKind::kMissing},
  };
  for (const auto& [path, kind] : cases) {
    // Starts as a kind that no case expects, so a call that succeeds without setting it fails the
    // comparison.
    fs::EntryKind got = fs::EntryKind::kOther;
    // Inspect succeeds for missing paths too: that nothing is there is an answer, not an error.
    EXPECT_TRUE(fs::Env::Default()->Inspect(path, &got, nullptr)) << path;
    EXPECT_EQ(got, kind) << path << ": " << fs::DescribeEntryKind(got);
  }
  ::close(sock);
  fs::Error error;
  // The link's target does not exist, so success here means the link itself was removed; the
  // second call confirms that it is gone.
  EXPECT_TRUE(fs::Env::Default()->RemoveFile(dir.File("dangling"), &error));
  EXPECT_FALSE(fs::Env::Default()->RemoveFile(dir.File("dangling"), &error));
  EXPECT_EQ(error.failure, fs::Failure::kNotFound);
  EXPECT_TRUE(fs::Env::Default()->SyncFolder(dir.path(), nullptr));
}

}  // namespace
