/*
 * Turns counts into the text of one progress line and hands it to the diagnostics sink in force.
 * Rows come in through Update and Draw, steps through ShowStep, and Finish replaces the line with
 * a summary. drawn_ records whether a line stands unended, which decides whether Finish and the
 * destructor have anything to end.
 */
#include "host/base/progress.h"

#include "host/base/diagnostics.h"

namespace tras_host {
namespace {

constexpr auto kRedrawEvery = std::chrono::milliseconds(200);

std::string Count(std::uint64_t n) { return std::to_string(n); }

}  // namespace

Progress::Progress(std::string label, std::uint64_t total, bool enabled)
    : label_(std::move(label)), total_(total), enabled_(enabled), last_(std::chrono::steady_clock::now()) {}

Progress::~Progress() {
  if (drawn_) CurrentDiagnostics().EndProgress(false);
}

bool Progress::Wanted() { return CurrentDiagnostics().WantsProgress(); }

// A total of 0 means unknown, so 5 rows give just "5 rows"; testing total > done also keeps the
// unsigned subtraction from wrapping.
std::string Progress::Summary(std::uint64_t done, std::uint64_t total, bool filtered) {
  std::string text = Count(done) + (done == 1 ? " row" : " rows");
  if (filtered) return total > 0 ? text + " of " + Count(total) + " records" : text;
  if (total > done) text += ", " + Count(total - done) + " deleted left out";
  return text;
}

void Progress::Show(const std::string& text) {
  CurrentDiagnostics().ShowProgress(label_ + ": " + text);
  drawn_ = true;
}

void Progress::Draw(std::uint64_t done, bool force) {
  auto now = std::chrono::steady_clock::now();
  // The first line is drawn at once; later ones wait until 200 ms have passed.
  if (!force && drawn_ && now - last_ < kRedrawEvery) return;
  last_ = now;
  if (total_ > 0) {
    Show(Count(done) + " of " + Count(total_) + " rows");
  } else {
    Show(Count(done) + " rows");
  }
}

void Progress::ShowStep(std::uint64_t done, std::string_view item) {
  if (!enabled_) return;
  CurrentDiagnostics().ShowProgress(label_ + " " + Count(done + 1) + " of " + Count(total_) + ": " + std::string(item));
  drawn_ = true;
}

void Progress::Finish(std::uint64_t done, bool filtered) {
  if (!enabled_ || !drawn_) return;
  Show(Summary(done, total_, filtered));
  CurrentDiagnostics().EndProgress(true);
  // Keeps the destructor from clearing the summary just drawn.
  drawn_ = false;
}

}  // namespace tras_host
