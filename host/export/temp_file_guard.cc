#include "host/export/temp_file_guard.h"

#include <unistd.h>

#include <cstring>

namespace tras_host {
namespace {

constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
constexpr std::size_t kSignals = sizeof kEndingSignals / sizeof kEndingSignals[0];

// What the handler needs, set before it is installed: the file's path (in a
// fixed buffer, so that the handler allocates nothing) and the handlers to
// give the signal back to.
char g_path[4096];
struct sigaction* g_previous = nullptr;

void RemoveAndGo(int signal_number) {
  ::unlink(g_path);
  for (std::size_t i = 0; i < kSignals; ++i) {
    if (kEndingSignals[i] == signal_number && g_previous != nullptr) ::sigaction(signal_number, &g_previous[i], nullptr);
  }
  ::raise(signal_number);
}

}  // namespace

TempFileGuard::TempFileGuard(const std::string& path) {
  if (path.size() >= sizeof g_path) return;  // (mkstemp's paths are far shorter)
  std::memcpy(g_path, path.c_str(), path.size() + 1);
  g_previous = previous_;
  struct sigaction action {};
  action.sa_handler = RemoveAndGo;
  sigemptyset(&action.sa_mask);
  for (std::size_t i = 0; i < kSignals; ++i) ::sigaction(kEndingSignals[i], &action, &previous_[i]);
}

TempFileGuard::~TempFileGuard() {
  if (g_previous != previous_) return;
  for (std::size_t i = 0; i < kSignals; ++i) ::sigaction(kEndingSignals[i], &previous_[i], nullptr);
  g_previous = nullptr;
}

}  // namespace tras_host
