#include "cli/warning.h"

#include <unistd.h>

#include <cerrno>
#include <string>

#include "cli/output_stream.h"

namespace tras_cli {

void PrintErrorLine(std::string_view message) {
  std::string line = "tras: ";
  line += message;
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
