// MemoryEnv: a file-system Env over a tree of folders and files held in
// memory, so that a fuzz target serves its input as table and memo files
// without any disk I/O per run. Paths are "/"-separated; a relative path is
// taken from the env's current folder, and "." and ".." are applied to the
// text (".." never climbs above "/"), as the operating system does for a
// tree without links. Names compare exactly, as on a Linux file system.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/afx/file_system.h"

namespace fuzzing {

// A readable file over bytes held elsewhere, which must outlive it.
class MemoryFile final : public afx::fs::ReadableFile {
 public:
  explicit MemoryFile(std::string_view bytes) : bytes_(bytes) {}
  std::uint64_t Size() const override { return bytes_.size(); }
  std::int64_t ReadAt(std::uint64_t offset, void* buf, std::size_t n, std::string* error) override;

 private:
  std::string_view bytes_;
};

class MemoryEnv final : public afx::fs::Env {
 public:
  // `current_folder` is absolute; it and its parents exist from the start.
  explicit MemoryEnv(std::string_view current_folder = "/");

  // Adds a folder and any missing parents. Adding over a file replaces it.
  void AddFolder(std::string_view path);
  // Adds (or replaces) a file whose contents are `bytes`, and any missing
  // parent folders. The bytes are not copied: they must stay valid, and
  // unchanged, while the file is in the env and any file opened from it is
  // read.
  void AddFile(std::string_view path, std::string_view bytes);
  // Removes a file or an empty folder; nothing when there is none.
  void Remove(std::string_view path);

  // The absolute, normalised form of `path` ("/" for the root).
  std::string Normalize(std::string_view path) const;
  // The entry at a normalised path, or null.
  struct Node {
    bool is_directory = false;
    std::string_view bytes;  // files only
  };
  const Node* Find(const std::string& normalized) const;
  // The names in a folder (normalised path), in byte order.
  std::vector<afx::fs::DirEntry> Children(const std::string& normalized) const;

  bool ListDirectory(const std::string& real_dir, std::vector<afx::fs::DirEntry>* out,
                     afx::fs::Error* error) override;
  bool Stat(const std::string& real_path, bool* is_directory, afx::fs::Error* error) override;
  std::unique_ptr<afx::fs::ReadableFile> OpenRead(const std::string& real_path, afx::fs::Error* error) override;

 private:
  std::string current_;
  std::map<std::string, Node> nodes_;  // by normalised path
};

}  // namespace fuzzing
