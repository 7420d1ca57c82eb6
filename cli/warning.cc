#include "cli/warning.h"

#include <unistd.h>

#include <cerrno>
#include <string>

#include "cli/output_stream.h"
#include "cli/visible_text.h"

namespace tras_cli {

void PrintErrorLine(std::string_view message) {
  // Messages quote names, paths and values from the data: written visibly,
  // they can add no line and no terminal control.
  std::string line = "tras: ";
  AppendVisibleText(message, &line);
  line += '\n';
  const char* p = line.data();
  std::size_t left = line.size();
  while (left > 0) {
    ssize_t w = ::write(STDERR_FILENO, p, left);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return;  // nowhere left to say it
    p += w;
    left -= static_cast<std::size_t>(w);
  }
}

void Warn(OutputStream& out, std::string_view message) {
  out.Flush();
  PrintErrorLine(message);
}

}  // namespace tras_cli
