// `tras demo [SAMPLES]`: a walk through the sample installations of all
// three sources, each step shown as the tras command line that does it,
// followed by that command's output.
#pragma once

#include "cli/host_names.h"

#include "cli/command.h"

namespace tras_cli {

const Command& DemoCommand();

// The demo's steps for the sample folder `samples`: comment lines (starting
// with "#") and command lines (the arguments after "tras"). Tests run them to
// check the demo against the commands.
struct DemoStep {
  std::string comment;            // shown as "# comment" when not empty
  std::vector<std::string> args;  // empty for a comment only
  // A query of a SQLite file instead of a tras command: {file, SQL}, shown
  // as the sqlite3 command that gives the same lines.
  std::vector<std::string> sqlite = {};
};

// The SQLite file the demo exports into: in the system's temporary folder.
std::string DemoSqliteFile();
std::vector<DemoStep> DemoSteps(const std::string& samples);

// The command line as a shell would take it back: arguments with characters
// other than letters, digits and "_-./=:,@%+" in single quotes.
std::string ShellQuoted(const std::vector<std::string>& args);

}  // namespace tras_cli
