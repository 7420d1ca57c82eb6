#include "cli/terminal_diagnostics.h"

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <string>

#include "host/base/visible_text.h"

namespace tras_cli {
namespace {

// Whether a progress line stands unfinished on standard error, for the
// signal handler.
std::atomic<bool> g_line_open{false};

// Ends the open line, before an ending signal ends the program.
void EndLine(const char*) {
  if (g_line_open.exchange(false)) {
    ssize_t ignored = ::write(STDERR_FILENO, "\n", 1);
    (void)ignored;
  }
}

void WriteAll(const std::string& text) {
  const char* p = text.data();
  std::size_t left = text.size();
  while (left > 0) {
    ssize_t w = ::write(STDERR_FILENO, p, left);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return;  // nowhere left to say it
    p += w;
    left -= static_cast<std::size_t>(w);
  }
}

}  // namespace

void PrintErrorLine(std::string_view message) {
  // Messages quote names, paths and values from the data: written visibly,
  // they can add no line and no terminal control.
  std::string line = "tras: ";
  AppendVisibleText(message, &line);
  line += '\n';
  WriteAll(line);
}

TerminalDiagnostics::~TerminalDiagnostics() {
  line_ender_.reset();
  if (g_line_open.exchange(false)) WriteAll("\r\033[K");
}

void TerminalDiagnostics::Message(std::string_view text) {
  // A message ends the progress line that stands open; the next redraw
  // brings it back below.
  if (g_line_open.exchange(false)) WriteAll("\r\033[K");
  PrintErrorLine(text);
}

bool TerminalDiagnostics::WantsProgress() const {
  return ::isatty(STDERR_FILENO) == 1 && ::isatty(STDOUT_FILENO) != 1;
}

void TerminalDiagnostics::ShowProgress(std::string_view text) {
  if (!line_ender_) line_ender_ = std::make_unique<afx::ScopedEndingAction>(EndLine, "");
  std::string line = "\r\033[Ktras: ";
  AppendVisibleText(text, &line);
  WriteAll(line);
  g_line_open = true;
}

void TerminalDiagnostics::EndProgress(bool keep) {
  WriteAll(keep ? "\n" : "\r\033[K");
  g_line_open = false;
}

}  // namespace tras_cli
