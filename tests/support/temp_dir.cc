/*
 * Makes a uniquely named folder, builds paths and files below it by joining strings to its path,
 * and deletes the whole tree at the end.
 */
#include "tests/support/temp_dir.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <system_error>
#include <vector>

namespace dbf_testing {

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "tras-test-XXXXXX").string();
  // mkdtemp overwrites the X's in place, so it needs a writable, null-terminated copy of the
  // pattern.
  std::vector<char> buf(pattern.begin(), pattern.end());
  buf.push_back('\0');
  if (::mkdtemp(buf.data()) == nullptr) throw std::runtime_error("cannot create a folder like " + pattern);
  path_ = buf.data();
}

TempDir::~TempDir() {
  // With an error code remove_all reports failure instead of throwing, which in a destructor would
  // end the program.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::string TempDir::File(const std::string& relative) const { return path_ + "/" + relative; }

std::string TempDir::Sub(const std::string& relative) const {
  std::string dir = File(relative);
  std::filesystem::create_directories(dir);
  return dir;
}

std::string TempDir::WriteFile(const std::string& relative, std::string_view bytes) const {
  std::string file = File(relative);
  std::filesystem::create_directories(std::filesystem::path(file).parent_path());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // A failed open is caught here too, as writing leaves the stream failed.
  if (!out) throw std::runtime_error("cannot write " + file);
  return file;
}

}  // namespace dbf_testing
