#include "platform/afx/file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <random>
#include <system_error>

#include "platform/afx/ascii.h"

namespace afx::fs {

ReadableFile::~ReadableFile() = default;
WritableFile::~WritableFile() = default;
Env::~Env() = default;

// The folders listed while a ListingMemo lives, each with its entries by
// name and by name in lower case (the first in byte order of those that
// differ only in case).
struct ListingMemoState {
  struct Folder {
    std::map<std::string, DirEntry, std::less<>> by_name;
    std::map<std::string, const DirEntry*, std::less<>> by_lower;
  };
  std::map<std::string, Folder, std::less<>> folders;
};
std::unique_ptr<WritableFile> Env::CreateUniqueFile(const std::string& prefix, std::string* path, Error* error) {
  return Default()->CreateUniqueFile(prefix, path, error);
}
std::unique_ptr<WritableFile> Env::OpenWritable(const std::string& real_path, bool create, Error* error) {
  return Default()->OpenWritable(real_path, create, error);
}
bool Env::Rename(const std::string& from, const std::string& to, bool replace, Error* error) {
  return Default()->Rename(from, to, replace, error);
}
bool Env::RemoveFile(const std::string& real_path, Error* error) { return Default()->RemoveFile(real_path, error); }
bool Env::SyncFolder(const std::string& real_dir, Error* error) { return Default()->SyncFolder(real_dir, error); }
bool Env::Inspect(const std::string& real_path, EntryKind* kind, Error* error) {
  return Default()->Inspect(real_path, kind, error);
}
std::size_t Env::PageSize() { return Default()->PageSize(); }
bool Env::StartThread(std::function<void()> work, std::thread* thread) {
  return Default()->StartThread(std::move(work), thread);
}
bool Env::PrepareForWriting(void* begin, std::size_t bytes) { return Default()->PrepareForWriting(begin, bytes); }

const char* DescribeEntryKind(EntryKind kind) {
  switch (kind) {
    case EntryKind::kMissing: return "nothing";
    case EntryKind::kFile: return "a regular file";
    case EntryKind::kFolder: return "a folder";
    case EntryKind::kSymlink: return "a symbolic link";
    case EntryKind::kCharacterDevice: return "a character device";
    case EntryKind::kBlockDevice: return "a block device";
    case EntryKind::kFifo: return "a FIFO (named pipe)";
    case EntryKind::kSocket: return "a socket";
    case EntryKind::kOther: break;
  }
  return "an entry of another kind";
}

namespace {

class PosixFile final : public ReadableFile {
 public:
  PosixFile(int fd, std::uint64_t size) : fd_(fd), size_(size) {}
  ~PosixFile() override { ::close(fd_); }
  std::uint64_t Size() const override { return size_; }
  std::int64_t ReadAt(std::uint64_t offset, void* buf, std::size_t n, std::string* error) override {
    std::size_t done = 0;
    char* out = static_cast<char*>(buf);
    while (done < n) {
      ssize_t r = ::pread(fd_, out + done, n - done, static_cast<off_t>(offset + done));
      if (r < 0) {
        if (errno == EINTR) continue;
        if (error) *error = std::strerror(errno);
        return -1;
      }
      if (r == 0) break;
      done += static_cast<std::size_t>(r);
    }
    return static_cast<std::int64_t>(done);
  }

 private:
  int fd_;
  std::uint64_t size_;
};

// Sets *error, when there is one, from errno_value.
void Fail(Error* error, int errno_value, const std::string& path) {
  if (error) *error = ErrorFromErrno(errno_value, path);
}

void Fail(Error* error, Failure failure, const std::string& path, std::string detail) {
  if (error) *error = Error{failure, path, std::move(detail)};
}

class PosixWritableFile final : public WritableFile {
 public:
  PosixWritableFile(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
  ~PosixWritableFile() override { ::close(fd_); }

  std::int64_t ReadAt(std::uint64_t offset, void* buf, std::size_t n, Error* error) override {
    std::size_t done = 0;
    char* out = static_cast<char*>(buf);
    while (done < n) {
      ssize_t r = ::pread(fd_, out + done, n - done, static_cast<off_t>(offset + done));
      if (r < 0 && errno == EINTR) continue;
      if (r < 0) {
        Fail(error, errno, path_);
        return -1;
      }
      if (r == 0) break;
      done += static_cast<std::size_t>(r);
    }
    return static_cast<std::int64_t>(done);
  }

  // A short write goes on with the rest, so that a full disk shows as the
  // system's error on the next one.
  bool WriteAt(std::uint64_t offset, const void* buf, std::size_t n, Error* error) override {
    std::size_t done = 0;
    const char* in = static_cast<const char*>(buf);
    while (done < n) {
      ssize_t w = ::pwrite(fd_, in + done, n - done, static_cast<off_t>(offset + done));
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) {
        Fail(error, w < 0 ? errno : ENOSPC, path_);
        return false;
      }
      done += static_cast<std::size_t>(w);
    }
    return true;
  }

  bool Truncate(std::uint64_t size, Error* error) override {
    while (::ftruncate(fd_, static_cast<off_t>(size)) != 0) {
      if (errno == EINTR) continue;
      Fail(error, errno, path_);
      return false;
    }
    return true;
  }

  bool Size(std::uint64_t* size, Error* error) override {
    struct stat st;
    if (::fstat(fd_, &st) != 0) {
      Fail(error, errno, path_);
      return false;
    }
    *size = static_cast<std::uint64_t>(st.st_size);
    return true;
  }

  bool Sync(Error* error) override {
    while (::fsync(fd_) != 0) {
      if (errno == EINTR) continue;
      Fail(error, errno, path_);
      return false;
    }
    return true;
  }

 private:
  int fd_;
  std::string path_;
};

// Six characters for a new file's name, from the system's random source.
std::string UniqueSuffix() {
  static const char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device random;
  std::string suffix(6, 'X');
  for (char& c : suffix) c = kChars[random() % (sizeof kChars - 1)];
  return suffix;
}

EntryKind KindOfMode(mode_t mode) {
  if (S_ISREG(mode)) return EntryKind::kFile;
  if (S_ISDIR(mode)) return EntryKind::kFolder;
  if (S_ISLNK(mode)) return EntryKind::kSymlink;
  if (S_ISCHR(mode)) return EntryKind::kCharacterDevice;
  if (S_ISBLK(mode)) return EntryKind::kBlockDevice;
  if (S_ISFIFO(mode)) return EntryKind::kFifo;
  if (S_ISSOCK(mode)) return EntryKind::kSocket;
  return EntryKind::kOther;
}

// Opens a regular file for reading and writing with these extra flags of
// open(2); anything else that opens is closed again and refused.
std::unique_ptr<WritableFile> OpenWritableFd(const std::string& path, int flags, Error* error) {
  // O_NONBLOCK: a FIFO must not make the open wait; for a regular file it
  // changes nothing.
  int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NONBLOCK | flags, 0666);
  if (fd < 0) {
    Fail(error, errno, path);
    return nullptr;
  }
  struct stat st;
  const bool statted = ::fstat(fd, &st) == 0;
  if (!statted || !S_ISREG(st.st_mode)) {
    if (!statted) {
      Fail(error, errno, path);
    } else {
      Fail(error, Failure::kOther, path, S_ISDIR(st.st_mode) ? "is a folder" : "is not a regular file");
    }
    ::close(fd);
    return nullptr;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return std::make_unique<PosixWritableFile>(fd, path);
}

// Linux 5.14 on; the C library's headers may not know the advice yet.
#if defined(MADV_POPULATE_WRITE)
constexpr int kPopulateWrite = MADV_POPULATE_WRITE;
#else
constexpr int kPopulateWrite = 23;
#endif

class PosixEnv final : public Env {
 public:
  bool ListDirectory(const std::string& real_dir, std::vector<DirEntry>* out, Error* error) override {
    out->clear();
    const std::string shown = real_dir.empty() ? "." : real_dir;
    DIR* dir = ::opendir(shown.c_str());
    if (dir == nullptr) {
      Fail(error, errno, shown);
      return false;
    }
    // readdir answers null both at the end and on an error; errno tells them
    // apart, so that a listing cut short is not taken for a complete one.
    for (;;) {
      errno = 0;
      dirent* e = ::readdir(dir);
      if (e == nullptr) break;
      if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
      DirEntry entry;
      entry.name = e->d_name;
      bool is_dir = false;
      if (e->d_type == DT_DIR) {
        is_dir = true;
      } else if (e->d_type == DT_UNKNOWN || e->d_type == DT_LNK) {
        std::string full = real_dir.empty() ? entry.name : real_dir + "/" + entry.name;
        struct stat st;
        is_dir = ::stat(full.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
      }
      entry.is_directory = is_dir;
      out->push_back(std::move(entry));
    }
    const int listing_error = errno;
    ::closedir(dir);
    if (listing_error == 0) return true;
    out->clear();
    Fail(error, listing_error, shown);
    return false;
  }

  bool Stat(const std::string& real_path, bool* is_directory, Error* error) override {
    struct stat st;
    if (::stat(real_path.c_str(), &st) != 0) {
      Fail(error, errno, real_path);
      return false;
    }
    if (is_directory) *is_directory = S_ISDIR(st.st_mode);
    return true;
  }

  std::unique_ptr<ReadableFile> OpenRead(const std::string& real_path, Error* error) override {
    // O_NONBLOCK: opening a FIFO or a device must not wait; only regular
    // files are read, and for them the flag changes nothing.
    int fd = ::open(real_path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
      Fail(error, errno, real_path);
      return nullptr;
    }
    struct stat st;
    bool refused = true;
    if (::fstat(fd, &st) != 0) {
      Fail(error, errno, real_path);
    } else if (S_ISDIR(st.st_mode)) {
      Fail(error, Failure::kOther, real_path, "is a folder");
    } else if (!S_ISREG(st.st_mode)) {
      Fail(error, Failure::kOther, real_path, "is not a regular file");
    } else {
      refused = false;
    }
    if (refused) {
      ::close(fd);
      return nullptr;
    }
    return std::make_unique<PosixFile>(fd, static_cast<std::uint64_t>(st.st_size));
  }

  std::unique_ptr<WritableFile> CreateUniqueFile(const std::string& prefix, std::string* path, Error* error) override {
    // O_EXCL makes the name this call's alone; the mode 0666 lets the umask
    // give the permissions, as for any new file.
    for (int attempt = 0;; ++attempt) {
      std::string name = prefix + UniqueSuffix();
      Error failed;
      std::unique_ptr<WritableFile> file = OpenWritableFd(name, O_CREAT | O_EXCL, &failed);
      if (file) {
        *path = name;
        return file;
      }
      if (failed.failure != Failure::kExists || attempt == 100) {
        if (error) *error = failed;
        return nullptr;
      }
    }
  }

  std::unique_ptr<WritableFile> OpenWritable(const std::string& real_path, bool create, Error* error) override {
    return OpenWritableFd(real_path, create ? O_CREAT : 0, error);
  }

  bool Rename(const std::string& from, const std::string& to, bool replace, Error* error) override {
    int rc = replace ? ::rename(from.c_str(), to.c_str())
                     : ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE);
    if (rc == 0) return true;
    Fail(error, errno, to);
    return false;
  }

  bool RemoveFile(const std::string& real_path, Error* error) override {
    if (::unlink(real_path.c_str()) == 0) return true;
    Fail(error, errno, real_path);
    return false;
  }

  bool SyncFolder(const std::string& real_dir, Error* error) override {
    int fd = ::open(real_dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
      Fail(error, errno, real_dir);
      return false;
    }
    bool synced = ::fsync(fd) == 0;
    if (!synced) Fail(error, errno, real_dir);
    ::close(fd);
    return synced;
  }

  bool Inspect(const std::string& real_path, EntryKind* kind, Error* error) override {
    struct stat st;
    if (::lstat(real_path.c_str(), &st) == 0) {
      *kind = KindOfMode(st.st_mode);
      return true;
    }
    if (errno == ENOENT || errno == ENOTDIR) {
      *kind = EntryKind::kMissing;
      return true;
    }
    Fail(error, errno, real_path);
    return false;
  }

  std::size_t PageSize() override {
    const long size = ::sysconf(_SC_PAGESIZE);
    return size > 0 ? static_cast<std::size_t>(size) : 4096;
  }

  bool StartThread(std::function<void()> work, std::thread* thread) override {
    try {
      *thread = std::thread(std::move(work));
      return true;
    } catch (const std::system_error&) {
      return false;
    }
  }

  bool PrepareForWriting(void* begin, std::size_t bytes) override {
    return ::madvise(begin, bytes, kPopulateWrite) == 0;
  }
};

Env* g_env = nullptr;

std::map<char, std::string>& DriveMap() {
  static std::map<char, std::string> map;
  return map;
}

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

std::string Join(const std::string& dir, const std::string& name) {
  if (dir.empty()) return name;
  if (dir.back() == '/') return dir + name;
  return dir + "/" + name;
}

}  // namespace

Env* Env::Default() {
  static PosixEnv env;
  return &env;
}

Env* CurrentEnv() { return g_env ? g_env : Env::Default(); }
void SetEnv(Env* env) { g_env = env; }

void SetDriveMapping(char letter, const std::string& folder) { DriveMap()[AsciiUpper(letter)] = folder; }
void RemoveDriveMapping(char letter) { DriveMap().erase(AsciiUpper(letter)); }
void ClearDriveMap() { DriveMap().clear(); }

std::optional<std::string> DriveFolder(char letter) {
  auto it = DriveMap().find(AsciiUpper(letter));
  if (it == DriveMap().end()) return std::nullopt;
  return it->second;
}

bool NamesEqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  }
  return true;
}

PathParts SplitPath(std::string_view path) {
  PathParts parts;
  std::size_t i = 0;
  if (path.size() >= 2 && IsAsciiLetter(path[0]) && path[1] == ':') {
    parts.drive = AsciiUpper(path[0]);
    i = 2;
  }
  if (i < path.size() && IsSeparator(path[i])) parts.absolute = true;
  parts.trailing_separator = !path.empty() && IsSeparator(path.back());
  std::string current;
  for (; i <= path.size(); ++i) {
    if (i == path.size() || IsSeparator(path[i])) {
      if (!current.empty()) parts.components.push_back(std::move(current));
      current.clear();
    } else {
      current += path[i];
    }
  }
  return parts;
}

namespace {

// A path's components with "." and ".." applied to the text, as the
// platform's path layer does: ".." takes back the component before it and
// never climbs above the root of an absolute path or a drive; only a
// relative path keeps its leading ".." components, counted in leading_up.
struct Walk {
  std::vector<std::string_view> names;
  std::size_t leading_up = 0;
};

Walk ApplyDots(const PathParts& parts) {
  const bool rooted = parts.absolute || parts.drive != 0;
  Walk walk;
  for (const std::string& name : parts.components) {
    if (name == ".") continue;
    if (name != "..") {
      walk.names.push_back(name);
    } else if (!walk.names.empty()) {
      walk.names.pop_back();
    } else if (!rooted) {
      ++walk.leading_up;
    }
  }
  return walk;
}

// The real folder that the walk starts from: the drive's folder, the root,
// or (empty) the current folder, with the leading "..". Nothing for an
// unmapped drive.
std::optional<std::string> StartOf(const PathParts& parts, std::size_t leading_up, Error* error) {
  std::string real;
  if (parts.drive != 0) {
    std::optional<std::string> root = DriveFolder(parts.drive);
    if (!root) {
      Fail(error, Failure::kNotFound, std::string(1, parts.drive) + ":",
           std::string("drive ") + parts.drive + ": is not mapped to a folder");
      return std::nullopt;
    }
    real = root->empty() ? std::string("/") : *root;
  } else if (parts.absolute) {
    real = "/";
  }
  for (std::size_t i = 0; i < leading_up; ++i) real = Join(real, "..");
  return real;
}

thread_local ListingMemoState* current_memo = nullptr;

// FindEntry through the memo in force: the folder listed once.
std::optional<DirEntry> FindMemoized(Env* env, const std::string& dir, std::string_view name, Error* error) {
  auto it = current_memo->folders.find(dir);
  if (it == current_memo->folders.end()) {
    std::vector<DirEntry> entries;
    // A folder that cannot be listed is not kept: it says why each time.
    if (!env->ListDirectory(dir.empty() ? std::string(".") : dir, &entries, error)) return std::nullopt;
    ListingMemoState::Folder folder;
    for (DirEntry& e : entries) {
      std::string key = e.name;
      folder.by_name.emplace(std::move(key), std::move(e));
    }
    for (const auto& [entry_name, entry] : folder.by_name) folder.by_lower.emplace(AsciiLowered(entry_name), &entry);
    it = current_memo->folders.emplace(dir, std::move(folder)).first;
  }
  const ListingMemoState::Folder& folder = it->second;
  if (auto exact = folder.by_name.find(name); exact != folder.by_name.end()) return exact->second;
  if (auto other = folder.by_lower.find(AsciiLowered(std::string(name))); other != folder.by_lower.end()) {
    return *other->second;
  }
  Fail(error, Failure::kNotFound, Join(dir, std::string(name)), "no such file or folder");
  return std::nullopt;
}

// The entry of folder `dir` that name names: the exact name when the
// system has it, else the first entry in byte order that equals it without
// regard to case.
std::optional<DirEntry> FindEntry(Env* env, const std::string& dir, std::string_view name, Error* error) {
  if (current_memo != nullptr) return FindMemoized(env, dir, name, error);
  DirEntry exact{Join(dir, std::string(name)), false};
  if (env->Stat(exact.name, &exact.is_directory, nullptr)) {
    exact.name = std::string(name);
    return exact;
  }
  std::vector<DirEntry> entries;
  // A folder that cannot be listed says why (permissions, mostly); a folder
  // that can is the answer, whatever Stat met.
  if (!env->ListDirectory(dir.empty() ? std::string(".") : dir, &entries, error)) return std::nullopt;
  const DirEntry* best = nullptr;
  for (const DirEntry& e : entries) {
    if (!NamesEqualNoCase(e.name, name)) continue;
    if (best == nullptr || e.name < best->name) best = &e;
  }
  if (best == nullptr) {
    Fail(error, Failure::kNotFound, Join(dir, std::string(name)), "no such file or folder");
    return std::nullopt;
  }
  return *best;
}

}  // namespace

std::optional<Resolved> Resolve(std::string_view path, Error* error) {
  // A zero byte would cut the name short at the operating system.
  if (path.empty() || path.find('\0') != std::string_view::npos) {
    Fail(error, Failure::kNotFound, std::string(), path.empty() ? "the path is empty" : "the path holds a zero byte");
    return std::nullopt;
  }
  const PathParts parts = SplitPath(path);
  const Walk walk = ApplyDots(parts);
  Env* env = CurrentEnv();
  std::optional<std::string> real = StartOf(parts, walk.leading_up, error);
  if (!real) return std::nullopt;
  bool is_dir = true;
  if (!real->empty() && !env->Stat(*real, &is_dir, error)) return std::nullopt;
  for (std::string_view name : walk.names) {
    // Only a folder has entries: a file used as a folder names nothing.
    if (!is_dir) {
      Fail(error, Failure::kNotFound, *real, "is a file, not a folder");
      return std::nullopt;
    }
    std::optional<DirEntry> entry = FindEntry(env, *real, name, error);
    if (!entry) return std::nullopt;
    *real = Join(*real, entry->name);
    is_dir = entry->is_directory;
  }
  // "name\" says that name is a folder.
  if (parts.trailing_separator && !is_dir) {
    Fail(error, Failure::kNotFound, *real, "is a file, not a folder");
    return std::nullopt;
  }
  if (real->empty()) *real = ".";
  return Resolved{*real, is_dir};
}

std::string CurrentFolder() {
  std::vector<char> buffer(4096);
  while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
    if (errno != ERANGE || buffer.size() > (1u << 20)) return "/";
    buffer.resize(buffer.size() * 2);
  }
  return buffer.data();
}

ListingMemo::ListingMemo() : previous_(current_memo), state_(new ListingMemoState) { current_memo = state_; }

ListingMemo::~ListingMemo() {
  current_memo = previous_;
  delete state_;
}

Failure FailureOfErrno(int errno_value) {
  switch (errno_value) {
    case ENOENT:
    case ENOTDIR:
      return Failure::kNotFound;
    case EACCES:
    case EPERM:
      return Failure::kNotPermitted;
    case EEXIST:
    case ENOTEMPTY:
      return Failure::kExists;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return Failure::kNoSpace;
    default:
      return Failure::kOther;
  }
}

Error ErrorFromErrno(int errno_value, std::string path) {
  return Error{FailureOfErrno(errno_value), std::move(path), std::strerror(errno_value)};
}

std::string FolderOfPath(const std::string& path) {
  std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace afx::fs
