// The command line of tras: a command name, its arguments and options in
// any order after it, and the options every command takes (--codepage,
// --deleted, --drive, --help, --version), which may also stand before the
// command. "--name VALUE" and "--name=VALUE" are the same; "--" ends the
// options. Anything unknown or incomplete is a usage error that says what to
// type instead.
#pragma once

#include "cli/host_names.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tras_cli {

struct OptionInfo {
  std::string name;        // with its dashes: "--where"
  std::string value_name;  // what follows it ("EXPR"); empty for a flag
  std::string help;
  bool repeatable = false;
};

// The options that every command takes.
const std::vector<OptionInfo>& GlobalOptions();

struct ParsedArgs {
  std::string command;  // empty when none was given
  std::vector<std::string> positionals;
  // Every option given, by name, with its values in order ("" for a flag).
  std::map<std::string, std::vector<std::string>> options;

  bool Has(const std::string& name) const { return options.count(name) > 0; }
  // The value of an option given once; nothing when it was not given.
  std::optional<std::string> Value(const std::string& name) const;
  const std::vector<std::string>& Values(const std::string& name) const;
};

// The command name: the first argument that is neither an option nor the
// value of a global option. Empty when there is none. Throws a usage error
// for an option before the command that is not a global one.
std::string FindCommandName(const std::vector<std::string>& args);

// Parses all of args against the command's options and the global ones. The
// command name (as FindCommandName found it) is taken out and stored in
// ParsedArgs::command. Throws a usage error naming `help_hint` ("tras table
// --help") for an unknown option, a missing value, a value given to a flag,
// or an option given twice that takes one value.
ParsedArgs ParseCommandLine(const std::vector<std::string>& args, const std::vector<OptionInfo>& command_options,
                            const std::string& help_hint);

}  // namespace tras_cli
