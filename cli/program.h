// RunProgram: one command line of tras from its arguments to its result:
// the command found, its options parsed, the global options applied, the
// command run. main runs it once; the demo runs it for each of its steps.
#pragma once

#include "cli/host_names.h"

#include <string>
#include <vector>

#include "host/base/output_stream.h"

namespace tras_cli {

// args are the arguments after the program's name. Writes the result (or
// the help or version asked for) to out and returns the exit status; every
// failure is thrown as HostError, or as CException* from the engine.
int RunProgram(const std::vector<std::string>& args, OutputStream& out);

}  // namespace tras_cli
