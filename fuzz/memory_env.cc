/*
 * Answers file-system calls from one ordered map keyed by absolute path, so a folder's contents
 * are found by key prefix and not through links between nodes. ListDirectory, Stat and OpenRead
 * pass their path through Normalize first, because Find and Children expect its result. AddFolder
 * and AddFile enter the parents of what they add as folders of their own, which is what lets
 * Children see a folder by its own key. File bytes stay with whoever added them: nodes and opened
 * files hold views.
 */
#include "fuzz/memory_env.h"

#include <algorithm>
#include <cstring>

namespace fuzzing {

// Reads short at the end: 4 bytes asked at offset 8 of a 10-byte file give 2. The first test also
// keeps the subtraction below from wrapping.
std::int64_t MemoryFile::ReadAt(std::uint64_t offset, void* buf, std::size_t n, std::string*) {
  if (offset >= bytes_.size()) return 0;
  std::size_t got = std::min<std::uint64_t>(n, bytes_.size() - offset);
  if (got > 0) std::memcpy(buf, bytes_.data() + offset, got);
  return static_cast<std::int64_t>(got);
}

namespace {

// Takes normalised paths only: "/top.dbf" gives "/" and "/data/Dane" gives "/data". The leading
// slash is what makes AddFolder's climb end at the root.
std::string ParentOf(const std::string& normalized) {
  std::size_t slash = normalized.rfind('/');
  return slash == 0 ? std::string("/") : normalized.substr(0, slash);
}

}  // namespace

MemoryEnv::MemoryEnv(std::string_view current_folder) : current_("/") {
  // The root and a current_ of "/" must be in place before Normalize runs, which reads current_
  // for a relative path.
  nodes_["/"] = Node{true, {}};
  current_ = Normalize(current_folder);
  AddFolder(current_);
}

std::string MemoryEnv::Normalize(std::string_view path) const {
  std::vector<std::string_view> names;
  auto take = [&names](std::string_view text) {
    std::size_t i = 0;
    // The bound is inclusive: at i == size the name is empty and is skipped, and i then passes the
    // end.
    while (i <= text.size()) {
      std::size_t slash = std::min(text.find('/', i), text.size());
      std::string_view name = text.substr(i, slash - i);
      if (name == "..") {
        if (!names.empty()) names.pop_back();
      } else if (!name.empty() && name != ".") {
        names.push_back(name);
      }
      i = slash + 1;
    }
  };
  if (path.empty() || path.front() != '/') take(current_);
  take(path);
  std::string out;
  for (std::string_view name : names) {
    out += '/';
    out.append(name);
  }
  return out.empty() ? std::string("/") : out;
}

const MemoryEnv::Node* MemoryEnv::Find(const std::string& normalized) const {
  auto it = nodes_.find(normalized);
  return it == nodes_.end() ? nullptr : &it->second;
}

void MemoryEnv::AddFolder(std::string_view path) {
  std::string at = Normalize(path);
  while (true) {
    // A file met on the way up becomes a folder and loses its bytes.
    Node& node = nodes_[at];
    node.is_directory = true;
    node.bytes = {};
    if (at == "/") return;
    at = ParentOf(at);
  }
}

void MemoryEnv::AddFile(std::string_view path, std::string_view bytes) {
  std::string at = Normalize(path);
  if (at == "/") return;
  AddFolder(ParentOf(at));
  nodes_[at] = Node{false, bytes};
}

void MemoryEnv::Remove(std::string_view path) {
  std::string at = Normalize(path);
  if (at == "/" || !Children(at).empty()) return;
  nodes_.erase(at);
}

std::vector<afx::fs::DirEntry> MemoryEnv::Children(const std::string& normalized) const {
  std::vector<afx::fs::DirEntry> out;
  // The added slash keeps "Sub.dbf" out of the listing of "Sub". Keys sharing a prefix are
  // adjacent in the map, so the first one without it ends the scan.
  std::string prefix = normalized == "/" ? normalized : normalized + "/";
  for (auto it = nodes_.lower_bound(prefix); it != nodes_.end(); ++it) {
    const std::string& key = it->first;
    if (key.compare(0, prefix.size(), prefix) != 0) break;
    if (key.size() == prefix.size()) continue;  // the root itself
    if (key.find('/', prefix.size()) != std::string::npos) continue;
    out.push_back({key.substr(prefix.size()), it->second.is_directory});
  }
  return out;
}

namespace {

void Fail(afx::fs::Error* error, afx::fs::Failure failure, const std::string& path, const char* detail) {
  if (error) *error = afx::fs::Error{failure, path, detail};
}

}  // namespace

bool MemoryEnv::ListDirectory(const std::string& real_dir, std::vector<afx::fs::DirEntry>* out,
                              afx::fs::Error* error) {
  // Cleared before the lookup, so a failed call leaves an empty list.
  out->clear();
  std::string at = Normalize(real_dir);
  const Node* node = Find(at);
  if (node == nullptr || !node->is_directory) {
    Fail(error, afx::fs::Failure::kNotFound, real_dir, node == nullptr ? "No such file or directory" : "Not a directory");
    return false;
  }
  *out = Children(at);
  return true;
}

bool MemoryEnv::Stat(const std::string& real_path, bool* is_directory, afx::fs::Error* error) {
  const Node* node = Find(Normalize(real_path));
  if (node == nullptr) {
    Fail(error, afx::fs::Failure::kNotFound, real_path, "No such file or directory");
    return false;
  }
  if (is_directory) *is_directory = node->is_directory;
  return true;
}

std::unique_ptr<afx::fs::ReadableFile> MemoryEnv::OpenRead(const std::string& real_path, afx::fs::Error* error) {
  const Node* node = Find(Normalize(real_path));
  if (node == nullptr) {
    Fail(error, afx::fs::Failure::kNotFound, real_path, "No such file or directory");
    return nullptr;
  }
  if (node->is_directory) {
    Fail(error, afx::fs::Failure::kOther, real_path, "is a folder");
    return nullptr;
  }
  return std::make_unique<MemoryFile>(node->bytes);
}

}  // namespace fuzzing
