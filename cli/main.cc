// tras: the host program of the library. It parses the command line, applies
// the options every command takes, runs the command and turns every failure
// into one line on standard error and an exit status (0 success, 1 data or
// engine failure, 2 wrong command line). Message boxes of the library reach
// standard error through the platform's default sink.
#include <unistd.h>

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "cli/cli_error.h"
#include "cli/command.h"
#include "cli/command_line.h"
#include "cli/engine_error.h"
#include "cli/global_options.h"
#include "cli/output_stream.h"
#include "cli/version.h"
#include "platform/afx/exception.h"

namespace {

using tras_cli::CliError;

int Run(const std::vector<std::string>& args) {
  using namespace tras_cli;
  std::string name = FindCommandName(args);
  if (name.empty()) {
    ParsedArgs globals = ParseCommandLine(args, {}, "tras --help");
    if (globals.Has("--version")) {
      std::printf("tras %s\n", kTrasVersion);
      return kExitOk;
    }
    if (globals.Has("--help")) {
      std::fputs(ProgramHelp().c_str(), stdout);
      return kExitOk;
    }
    ThrowUsage("no command given: the commands are entities, periods, dump, table, doctype and demo; see 'tras --help'");
  }
  const Command* command = FindCommand(name);
  if (command == nullptr) {
    ThrowUsage("unknown command '" + name + "': see 'tras --help' for the commands");
  }
  std::string hint = "tras " + command->name + " --help";
  ParsedArgs parsed = ParseCommandLine(args, command->options, hint);
  if (parsed.Has("--help")) {
    std::fputs(CommandHelp(*command).c_str(), stdout);
    return kExitOk;
  }
  if (parsed.Has("--version")) {
    std::printf("tras %s\n", kTrasVersion);
    return kExitOk;
  }
  std::size_t n = parsed.positionals.size();
  if (n < command->min_args || n > command->max_args) {
    ThrowUsage((n < command->min_args ? "too few arguments" : "too many arguments") + std::string(" for '") +
               command->name + "': tras " + command->name + " " + command->synopsis + "; see '" + hint + "'");
  }
  ApplyGlobalOptions(parsed);
  OutputStream out(STDOUT_FILENO);
  int status = command->run(parsed, out);
  out.Flush();
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  try {
    return Run(args);
  } catch (const CliError& e) {
    std::fprintf(stderr, "tras: %s\n", e.what());
    return e.exit_code();
  } catch (CException* e) {
    // Engine failures that a command did not put in context of its own.
    std::string text = tras_cli::DescribeEngineError(e, "the engine failed");
    e->Delete();
    std::fprintf(stderr, "tras: %s\n", text.c_str());
    return tras_cli::kExitDataError;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "tras: %s; this is a fault of the program, please report it\n", e.what());
    return tras_cli::kExitDataError;
  }
}
