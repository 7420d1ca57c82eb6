/*
 * Flushes the given stream, then hands the message to the current diagnostics.
 */
#include "host/base/warning.h"

#include "host/base/diagnostics.h"
#include "host/base/output_stream.h"

namespace tras_host {

void Warn(OutputStream& out, std::string_view message) {
  out.Flush();
  CurrentDiagnostics().Message(message);
}

}  // namespace tras_host
