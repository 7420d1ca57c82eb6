#include "cli/progress.h"

#include <unistd.h>

#include <cstdio>

namespace tras_cli {
namespace {

constexpr auto kRedrawEvery = std::chrono::milliseconds(200);

}  // namespace

Progress::Progress(std::string label, std::uint64_t total, bool enabled)
    : label_(std::move(label)), total_(total), enabled_(enabled), last_(std::chrono::steady_clock::now()) {}

Progress::~Progress() {
  if (drawn_) std::fputs("\r\033[K", stderr);
}

bool Progress::StderrIsTerminal() { return ::isatty(STDERR_FILENO) == 1; }

void Progress::Draw(std::uint64_t done, bool force) {
  auto now = std::chrono::steady_clock::now();
  if (!force && drawn_ && now - last_ < kRedrawEvery) return;
  last_ = now;
  if (total_ > 0) {
    std::fprintf(stderr, "\r\033[Ktras: %s: %llu of %llu rows", label_.c_str(),
                 static_cast<unsigned long long>(done), static_cast<unsigned long long>(total_));
  } else {
    std::fprintf(stderr, "\r\033[Ktras: %s: %llu rows", label_.c_str(), static_cast<unsigned long long>(done));
  }
  std::fflush(stderr);
  drawn_ = true;
}

void Progress::Finish(std::uint64_t done) {
  if (!enabled_ || !drawn_) return;
  Draw(done, true);
  std::fputs("\n", stderr);
  drawn_ = false;
}

}  // namespace tras_cli
