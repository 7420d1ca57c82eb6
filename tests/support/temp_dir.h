// TempDir: a fresh folder under the system's temporary folder that is
// removed, with everything in it, when the object goes.
#pragma once

#include <string>
#include <string_view>

namespace dbf_testing {

class TempDir {
 public:
  // Throws std::runtime_error when no folder can be made.
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  // path() + "/" + relative, without creating anything.
  std::string File(const std::string& relative) const;
  // Creates the folder path() + "/" + relative (and its parents); returns it.
  std::string Sub(const std::string& relative) const;
  // Writes the file path() + "/" + relative (creating its folders); returns its path.
  std::string WriteFile(const std::string& relative, std::string_view bytes = {}) const;

 private:
  std::string path_;
};

}  // namespace dbf_testing
