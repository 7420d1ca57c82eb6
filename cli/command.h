// Command: one command of tras as the registry knows it — its name, its
// synopsis and help, its own options, how many arguments it takes, and the
// function that runs it. Each command lives in its own file and hands out
// its Command through a function (TableCommand(), ...).
#pragma once

#include "cli/host_names.h"

#include <cstddef>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "host/base/host_error.h"
#include "host/base/output_stream.h"

namespace tras_cli {

// A command file fills in its Command once, in a function-local static that
// its accessor hands out, so that the registry and the help share it.
struct Command {
  std::string name;
  std::string synopsis;  // the arguments after the name: "FOLDER TABLE [options]"
  std::size_t min_args = 0;
  std::size_t max_args = 0;
  // Runs the command with its parsed arguments (global options already
  // applied), writing its result to out. Returns the exit status; failures
  // are thrown as HostError.
  int (*run)(const ParsedArgs& args, OutputStream& out) = nullptr;
  std::string description;  // what it does, a few lines of help text
  std::vector<OptionInfo> options;
  std::vector<std::string> examples;  // lines of examples for the help text
  // The exit status of a run that failed or salvaged values: 1, or for a
  // command whose 1 means something else (tras diff: records differ) its
  // own. Usage errors stay 2.
  int failure_status = kExitDataError;
};

// All commands, in the order the help lists them.
const std::vector<const Command*>& AllCommands();
// The command of that name, or null.
const Command* FindCommand(const std::string& name);

// The help of the program (all commands and the global options) and of one
// command.
std::string ProgramHelp();
std::string CommandHelp(const Command& command);

}  // namespace tras_cli
