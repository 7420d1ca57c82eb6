#include "platform/afx/file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>

#include "platform/afx/ascii.h"

namespace afx::fs {

ReadableFile::~ReadableFile() = default;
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
    default:
      return Failure::kOther;
  }
}

Error ErrorFromErrno(int errno_value, std::string path) {
  return Error{FailureOfErrno(errno_value), std::move(path), std::strerror(errno_value)};
}

}  // namespace afx::fs
