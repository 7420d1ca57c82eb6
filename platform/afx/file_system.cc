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
    while (dirent* e = ::readdir(dir)) {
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
    ::closedir(dir);
    return true;
  }

  bool Stat(const std::string& real_path, bool* is_directory) override {
    struct stat st;
    if (::stat(real_path.c_str(), &st) != 0) return false;
    if (is_directory) *is_directory = S_ISDIR(st.st_mode);
    return true;
  }

  std::unique_ptr<ReadableFile> OpenRead(const std::string& real_path, std::string* error) override {
    int fd = ::open(real_path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
      if (error) *error = std::strerror(errno);
      return nullptr;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
      if (error) *error = S_ISDIR(st.st_mode) ? "is a folder" : std::strerror(errno);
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
  if (path.empty()) return std::nullopt;
  PathParts parts = SplitPath(path);
  Env* env = CurrentEnv();

  std::string real;
  if (parts.drive != 0) {
    std::optional<std::string> root = DriveFolder(parts.drive);
    if (!root) return std::nullopt;
    real = *root;
    if (real.empty()) real = "/";
  } else if (parts.absolute) {
    real = "/";
  }

  bool is_dir = true;
  if (!real.empty() && !env->Stat(real, &is_dir)) return std::nullopt;
  if (!is_dir && !parts.components.empty()) return std::nullopt;

  std::vector<DirEntry> entries;
  for (const std::string& name : parts.components) {
    if (name == ".") continue;
    if (name == "..") {
      std::size_t cut = real.find_last_of('/');
      if (real.empty() || real == "/" ) {
        if (real.empty()) real = "..";
        continue;
      }
      real = cut == std::string::npos ? std::string() : (cut == 0 ? std::string("/") : real.substr(0, cut));
      continue;
    }
    std::string exact = Join(real, name);
    bool child_dir = false;
    if (env->Stat(exact, &child_dir)) {
      real = std::move(exact);
      is_dir = child_dir;
    } else {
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
    if (!is_dir && &name != &parts.components.back()) return std::nullopt;
  }
  if (real.empty()) real = ".";
  return Resolved{real, is_dir};
}

}  // namespace afx::fs
