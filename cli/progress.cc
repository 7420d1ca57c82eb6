/*
 * Draws a counter line on standard error and keeps it from being left half-finished. Draw limits
 * the rate and Show writes over the old text, setting a flag shared with the signal handler;
 * Finish, the destructor or the handler clears that flag. The handlers are in place only during
 * the life of an enabled object.
 */
#include "cli/progress.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>

#include "cli/visible_text.h"

namespace tras_cli {
namespace {

constexpr auto kRedrawEvery = std::chrono::milliseconds(200);

// Whether a progress line stands unfinished on standard error, for the
// signal handler.
std::atomic<bool> g_line_open{false};

// The signals that end a dump from outside, and their handlers before ours.
constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
// Entry i belongs to kEndingSignals[i]. There is one set for the process, so two enabled Progress
// objects must not overlap: the second would save our own handler as the previous one.
struct sigaction g_previous[sizeof kEndingSignals / sizeof kEndingSignals[0]];

// Ends the open line, then lets the signal do what it did before.
void EndLineAndGo(int signal_number) {
  // The exchange lets only one caller write the newline; write is used because stdio is not
  // async-signal-safe.
  if (g_line_open.exchange(false)) {
    ssize_t ignored = ::write(STDERR_FILENO, "\n", 1);
    (void)ignored;
  }
  // The signal is blocked while its handler runs, so the raise below takes effect on return, by
  // then under the restored action.
  for (std::size_t i = 0; i < sizeof kEndingSignals / sizeof kEndingSignals[0]; ++i) {
    if (kEndingSignals[i] == signal_number) ::sigaction(signal_number, &g_previous[i], nullptr);
  }
  ::raise(signal_number);
}

std::string Count(std::uint64_t n) { return std::to_string(n); }

}  // namespace

Progress::Progress(std::string label, std::uint64_t total, bool enabled)
    : label_(VisibleText(label)), total_(total), enabled_(enabled), last_(std::chrono::steady_clock::now()) {
  if (!enabled_) return;
  struct sigaction action {};
  action.sa_handler = EndLineAndGo;
  sigemptyset(&action.sa_mask);
  for (std::size_t i = 0; i < sizeof kEndingSignals / sizeof kEndingSignals[0]; ++i) {
    ::sigaction(kEndingSignals[i], &action, &g_previous[i]);
  }
}

Progress::~Progress() {
  if (drawn_) std::fputs("\r\033[K", stderr);
  g_line_open = false;
  if (!enabled_) return;
  for (std::size_t i = 0; i < sizeof kEndingSignals / sizeof kEndingSignals[0]; ++i) {
    ::sigaction(kEndingSignals[i], &g_previous[i], nullptr);
  }
}

bool Progress::Wanted() { return ::isatty(STDERR_FILENO) == 1 && ::isatty(STDOUT_FILENO) != 1; }

std::string Progress::Summary(std::uint64_t done, std::uint64_t total, bool filtered) {
  std::string text = Count(done) + (done == 1 ? " row" : " rows");
  // With done 3 and total 5: "3 rows of 5 records" filtered, "3 rows, 2 deleted left out"
  // otherwise. Testing total > done also keeps the unsigned subtraction from wrapping when total
  // is 0.
  if (filtered) return total > 0 ? text + " of " + Count(total) + " records" : text;
  if (total > done) text += ", " + Count(total - done) + " deleted left out";
  return text;
}

void Progress::Show(const std::string& text) {
  std::fprintf(stderr, "\r\033[Ktras: %s: %s", label_.c_str(), text.c_str());
  std::fflush(stderr);
  drawn_ = true;
  g_line_open = true;
}

void Progress::Draw(std::uint64_t done, bool force) {
  auto now = std::chrono::steady_clock::now();
  // The first draw never waits; a later one within 200 ms is skipped without moving last_.
  if (!force && drawn_ && now - last_ < kRedrawEvery) return;
  last_ = now;
  if (total_ > 0) {
    Show(Count(done) + " of " + Count(total_) + " rows");
  } else {
    Show(Count(done) + " rows");
  }
}

void Progress::Finish(std::uint64_t done, bool filtered) {
  if (!enabled_ || !drawn_) return;
  Show(Summary(done, total_, filtered));
  std::fputs("\n", stderr);
  // Tells the destructor not to erase the finished line.
  drawn_ = false;
  g_line_open = false;
}

}  // namespace tras_cli
