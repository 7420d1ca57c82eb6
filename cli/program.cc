/*
 * Takes one command line from its arguments to an exit status. The command's name is looked for
 * first, since its option list is needed to parse the rest; without a name only help and version
 * succeed. Help, version and the argument count are settled before the global options are applied
 * and the command runs. Results go to out, failures leave as exceptions, and the salvage tally
 * taken around the run can turn a success into the command's failure status.
 */
#include "cli/program.h"

#include "cli/command.h"
#include "cli/command_line.h"
#include "cli/global_options.h"
#include "cli/terminal_diagnostics.h"
#include "cli/version.h"
#include "host/base/engine_error.h"
#include "host/base/host_error.h"
#include "host/base/salvage_report.h"
#include "platform/afx/exception.h"

namespace tras_cli {
namespace {

// Runs the command; a failure of the data or the engine ends it with the
// command's own exit status for failures.
int RunCommand(const Command& command, const ParsedArgs& parsed, OutputStream& out) {
  // With kExitDataError as the failure status there is nothing to translate, so engine exceptions
  // leave as CException*.
  if (command.failure_status == kExitDataError) return command.run(parsed, out);
  try {
    return command.run(parsed, out);
  } catch (const HostError& e) {
    // Only data errors take the command's status; a HostError with another exit code passes on
    // unchanged.
    if (e.exit_code() != kExitDataError) throw;
    throw HostError(command.failure_status, e.what());
  } catch (CException* e) {
    // The text is built before Delete, after which e must not be used.
    std::string text = DescribeEngineError(e, "the engine failed");
    e->Delete();
    throw HostError(command.failure_status, text);
  } catch (const std::exception& e) {
    throw HostError(command.failure_status, std::string(e.what()) + "; this is a fault of the program, please report it");
  }
}

}  // namespace

int RunProgram(const std::vector<std::string>& args, OutputStream& out) {
  TerminalDiagnostics terminal;
  // Declared after terminal and so destroyed before it: the pointer given here stays valid
  // throughout.
  ScopedDiagnostics shown(&terminal);
  std::string name = FindCommandName(args);
  if (name.empty()) {
    ParsedArgs globals = ParseCommandLine(args, {}, "tras --help");
    if (globals.Has("--version")) {
      out.Write(std::string("tras ") + kTrasVersion + "\n");
      return kExitOk;
    }
    if (globals.Has("--help")) {
      out.Write(ProgramHelp());
      return kExitOk;
    }
    ThrowUsage(
        "no command given: the commands are entities, periods, dump, table, fields, info, export, diff, report, doctype "
        "and demo; see: tras --help");
  }
  const Command* command = FindCommand(name);
  if (command == nullptr) ThrowUsage("unknown command '" + name + "'; the commands are listed by: tras --help");
  std::string hint = "tras " + command->name + " --help";
  ParsedArgs parsed = ParseCommandLine(args, command->options, hint);
  if (parsed.Has("--help")) {
    out.Write(CommandHelp(*command));
    return kExitOk;
  }
  if (parsed.Has("--version")) {
    out.Write(std::string("tras ") + kTrasVersion + "\n");
    return kExitOk;
  }
  std::size_t n = parsed.positionals.size();
  // The positionals exclude the command's name: "tras report lumo" has one, below that command's
  // minimum of 2.
  if (n < command->min_args || n > command->max_args) {
    ThrowUsage((n < command->min_args ? "too few arguments" : "too many arguments") + std::string(" for '") +
               command->name + "': tras " + command->name + " " + command->synopsis + "; see: " + hint);
  }
  ApplyGlobalOptions(parsed);
  const SalvageTally salvaged;
  int status = kExitOk;
  try {
    status = RunCommand(*command, parsed, out);
  } catch (...) {
    salvaged.Finish(out);  // the count stands before the line of the failure
    throw;
  }
  out.Flush();
  // What was read only as null is not the data: such a run does not pass for clean.
  if (salvaged.Finish(out) && status == kExitOk) status = command->failure_status;
  return status;
}

}  // namespace tras_cli
