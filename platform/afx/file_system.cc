#include "platform/afx/file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>

namespace afx::fs {

ReadableFile::~ReadableFile() = default;
Env::~Env() = default;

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

class PosixEnv final : public Env {
 public:
  bool ListDirectory(const std::string& real_dir, std::vector<DirEntry>* out) override {
    out->clear();
    DIR* dir = ::opendir(real_dir.empty() ? "." : real_dir.c_str());
    if (dir == nullptr) return false;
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
    const bool complete = errno == 0;
    ::closedir(dir);
    if (!complete) out->clear();
    return complete;
  }

  bool Stat(const std::string& real_path, bool* is_directory) override {
    struct stat st;
    if (::stat(real_path.c_str(), &st) != 0) return false;
    if (is_directory) *is_directory = S_ISDIR(st.st_mode);
    return true;
  }

  std::unique_ptr<ReadableFile> OpenRead(const std::string& real_path, std::string* error) override {
    // O_NONBLOCK: opening a FIFO or a device must not wait; only regular
    // files are read, and for them the flag changes nothing.
    int fd = ::open(real_path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
      if (error) *error = std::strerror(errno);
      return nullptr;
    }
    struct stat st;
    const char* refusal = nullptr;
    if (::fstat(fd, &st) != 0) {
      refusal = std::strerror(errno);
    } else if (S_ISDIR(st.st_mode)) {
      refusal = "is a folder";
    } else if (!S_ISREG(st.st_mode)) {
      refusal = "is not a regular file";
    }
    if (refusal != nullptr) {
      if (error) *error = refusal;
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

char UpperLetter(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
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

void SetDriveMapping(char letter, const std::string& folder) { DriveMap()[UpperLetter(letter)] = folder; }
void RemoveDriveMapping(char letter) { DriveMap().erase(UpperLetter(letter)); }
void ClearDriveMap() { DriveMap().clear(); }

std::optional<std::string> DriveFolder(char letter) {
  auto it = DriveMap().find(UpperLetter(letter));
  if (it == DriveMap().end()) return std::nullopt;
  return it->second;
}

bool NamesEqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  }
  return true;
}

PathParts SplitPath(std::string_view path) {
  PathParts parts;
  std::size_t i = 0;
  if (path.size() >= 2 && IsLetter(path[0]) && path[1] == ':') {
    parts.drive = UpperLetter(path[0]);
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

std::optional<Resolved> Resolve(std::string_view path) {
  // A zero byte would cut the name short at the operating system.
  if (path.empty() || path.find('\0') != std::string_view::npos) return std::nullopt;
  PathParts parts = SplitPath(path);
  Env* env = CurrentEnv();

  // "." and ".." are applied to the text first, as the platform's path
  // layer does: ".." takes back the component before it and never climbs
  // above the root of an absolute path or a drive; only a relative path
  // keeps its leading ".." components.
  const bool rooted = parts.absolute || parts.drive != 0;
  std::vector<std::string_view> names;
  std::size_t leading_up = 0;
  for (const std::string& name : parts.components) {
    if (name == ".") continue;
    if (name == "..") {
      if (!names.empty()) {
        names.pop_back();
      } else if (!rooted) {
        ++leading_up;
      }
      continue;
    }
    names.push_back(name);
  }

  std::string real;
  if (parts.drive != 0) {
    std::optional<std::string> root = DriveFolder(parts.drive);
    if (!root) return std::nullopt;
    real = root->empty() ? std::string("/") : *root;
  } else if (parts.absolute) {
    real = "/";
  }
  for (std::size_t i = 0; i < leading_up; ++i) real = Join(real, "..");

  bool is_dir = true;
  if (!real.empty() && !env->Stat(real, &is_dir)) return std::nullopt;

  std::vector<DirEntry> entries;
  for (std::string_view name : names) {
    // Only a folder has entries: a file used as a folder names nothing.
    if (!is_dir) return std::nullopt;
    std::string exact = Join(real, std::string(name));
    bool child_dir = false;
    if (env->Stat(exact, &child_dir)) {
      real = std::move(exact);
      is_dir = child_dir;
      continue;
    }
    if (!env->ListDirectory(real.empty() ? std::string(".") : real, &entries)) return std::nullopt;
    const DirEntry* best = nullptr;
    for (const DirEntry& e : entries) {
      if (!NamesEqualNoCase(e.name, name)) continue;
      if (best == nullptr || e.name < best->name) best = &e;
    }
    if (best == nullptr) return std::nullopt;
    real = Join(real, best->name);
    is_dir = best->is_directory;
  }
  // "name\" says that name is a folder.
  if (parts.trailing_separator && !is_dir) return std::nullopt;
  if (real.empty()) real = ".";
  return Resolved{real, is_dir};
}

}  // namespace afx::fs
