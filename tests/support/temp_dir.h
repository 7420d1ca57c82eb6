// TempDir: a fresh folder under the system's temporary folder for one test,
// removed with everything in it when the object goes. Entries are created
// by paths relative to it, "/"-separated, with their parents.
// Header-only, so that any test program can include it without linking.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <string_view>

namespace tras::test {

class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tras-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  ~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  // The folder's real path, without a trailing separator.
  const std::string& path() const { return path_; }
  // path() + "/" + relative.
  std::string Real(std::string_view relative) const { return path_ + "/" + std::string(relative); }

  // Whether a real path exists.
  static bool Exists(const std::string& real) {
    std::error_code ignored;
    return std::filesystem::exists(real, ignored);
  }

  // Creates a folder (and its parents); returns its real path.
  std::string MakeDir(std::string_view relative) const {
    std::string real = Real(relative);
    std::filesystem::create_directories(real);
    return real;
  }
  // Creates (or replaces) a file with the given bytes, and its parent
  // folders; returns its real path.
  std::string WriteFile(std::string_view relative, std::string_view bytes = {}) const {
    std::string real = Real(relative);
    std::filesystem::create_directories(std::filesystem::path(real).parent_path());
    std::ofstream out(real, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + real);
    return real;
  }

 private:
  std::string path_;
};

}  // namespace tras::test
