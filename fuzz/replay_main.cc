// The replay program of a fuzz target, for builds without libFuzzer: runs
// LLVMFuzzerTestOneInput once over each input named on the command line, a
// file or every file of a folder (in name order), so that the saved corpus
// and every kept finding run in the ordinary test suite. Each input is
// copied into a heap buffer of exactly its size, as libFuzzer does, so that
// a read past it is caught by the address sanitizer.
//
//   <target>_replay [--optional] PATH...
//
// A missing PATH is an error, unless --optional came before it (a folder of
// findings that has none yet). Exit status 0 when every input ran; a failed
// check or a sanitizer report aborts the program at the input it names. The
// last line names the slowest input and its time, for looking over a run's
// corpus by hand; nothing here fails on a time.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

namespace stdfs = std::filesystem;

bool ReadWhole(const stdfs::path& path, std::string* out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

struct Slowest {
  double ms = -1;
  stdfs::path path;
};

bool RunOne(const stdfs::path& path, Slowest* slowest) {
  std::string bytes;
  if (!ReadWhole(path, &bytes)) {
    std::fprintf(stderr, "cannot read %s\n", path.c_str());
    return false;
  }
  std::printf("%s (%zu bytes)\n", path.c_str(), bytes.size());
  std::fflush(stdout);
  std::unique_ptr<std::uint8_t[]> copy(new std::uint8_t[bytes.size()]);
  if (!bytes.empty()) std::memcpy(copy.get(), bytes.data(), bytes.size());
  const auto start = std::chrono::steady_clock::now();
  LLVMFuzzerTestOneInput(copy.get(), bytes.size());
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  if (ms > slowest->ms) *slowest = {ms, path};
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  bool optional = false;
  std::size_t inputs = 0;
  Slowest slowest;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--optional") == 0) {
      optional = true;
      continue;
    }
    stdfs::path path(argv[i]);
    std::error_code ec;
    if (stdfs::is_directory(path, ec)) {
      std::vector<stdfs::path> files;
      for (const stdfs::directory_entry& e : stdfs::directory_iterator(path, ec)) {
        if (e.is_regular_file()) files.push_back(e.path());
      }
      if (ec) {
        std::fprintf(stderr, "cannot list %s: %s\n", path.c_str(), ec.message().c_str());
        return 2;
      }
      std::sort(files.begin(), files.end());
      for (const stdfs::path& f : files) {
        if (!RunOne(f, &slowest)) return 2;
        ++inputs;
      }
    } else if (stdfs::is_regular_file(path, ec)) {
      if (!RunOne(path, &slowest)) return 2;
      ++inputs;
    } else if (!optional) {
      std::fprintf(stderr, "no such file or folder: %s\n", path.c_str());
      return 2;
    }
    optional = false;
  }
  std::printf("replayed %zu inputs\n", inputs);
  if (inputs > 0) std::printf("slowest: %.2f ms, %s\n", slowest.ms, slowest.path.c_str());
  return 0;
}
