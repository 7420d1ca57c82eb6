#include "tests/support/temp_dir.h"

#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <system_error>
#include <vector>

namespace dbf_testing {

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "tras-test-XXXXXX").string();
  std::vector<char> buf(pattern.begin(), pattern.end());
  buf.push_back('\0');
  if (::mkdtemp(buf.data()) == nullptr) throw std::runtime_error("cannot create a folder like " + pattern);
  path_ = buf.data();
}

TempDir::~TempDir() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::string TempDir::File(const std::string& relative) const { return path_ + "/" + relative; }

std::string TempDir::Sub(const std::string& relative) const {
  std::string dir = File(relative);
  std::filesystem::create_directories(dir);
  return dir;
}

}  // namespace dbf_testing
