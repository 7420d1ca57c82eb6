// tras: the host program of the library. Runs one command line and turns
// every failure into one line on standard error, "tras: ...", and an exit
// status: 0 success, 1 the data or the engine failed, 2 a wrong command
// line. Message boxes of the library reach standard error through the
// platform's default sink.
#include <unistd.h>

#include <exception>
#include <string>
#include <vector>

#include "cli/program.h"
#include "cli/terminal_diagnostics.h"
#include "host/base/engine_error.h"
#include "host/base/host_error.h"
#include "host/base/output_stream.h"
#include "platform/afx/exception.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  try {
    tras_cli::OutputStream out(STDOUT_FILENO);
    int status = tras_cli::RunProgram(args, out);
    out.Flush();
    return status;
  } catch (const tras_cli::HostError& e) {
    tras_cli::PrintErrorLine(e.what());
    return e.exit_code();
  } catch (CException* e) {
    // An engine failure that no command put in a context of its own.
    std::string text = tras_cli::DescribeEngineError(e, "the engine failed");
    e->Delete();
    tras_cli::PrintErrorLine(text);
    return tras_cli::kExitDataError;
  } catch (const std::exception& e) {
    tras_cli::PrintErrorLine(std::string(e.what()) + "; this is a fault of the program, please report it");
    return tras_cli::kExitDataError;
  }
}
