/*
 * Keeps the one list of commands and builds the help texts from it. Lookup by name and the program
 * help walk that same list, so an entry added there is both found and shown. Program help and
 * command help print their options through one helper and both include the global options from the
 * command-line parser. Nothing here runs a command.
 */
#include "cli/command.h"

#include "cli/demo_command.h"
#include "cli/diff_command.h"
#include "cli/doctype_command.h"
#include "cli/dump_command.h"
#include "cli/entities_command.h"
#include "cli/export_command.h"
#include "cli/fields_command.h"
#include "cli/info_command.h"
#include "cli/periods_command.h"
#include "cli/report_command.h"
#include "cli/table_command.h"

namespace tras_cli {
namespace {

// Help texts line up at column 24. "  --max-memo MB" has 15 characters and is padded to 24; "
// --missing-memo stop|null" has 26, so it gets two blanks instead and its help starts further
// right.
void AppendOptions(const std::vector<OptionInfo>& options, std::string* text) {
  for (const OptionInfo& o : options) {
    std::string left = "  " + o.name + (o.value_name.empty() ? "" : " " + o.value_name);
    if (left.size() < 24) left.resize(24, ' ');
    else left += "  ";
    *text += left + o.help + "\n";
  }
}

}  // namespace

const std::vector<const Command*>& AllCommands() {
  static const std::vector<const Command*> kCommands = {
      &EntitiesCommand(), &PeriodsCommand(), &DumpCommand(),
      &TableCommand(),    &FieldsCommand(),  &InfoCommand(),
      &ExportCommand(),   &DiffCommand(),    &ReportCommand(),  &DoctypeCommand(), &DemoCommand(),
  };
  return kCommands;
}

// The name must match exactly, case included; null means no such command.
const Command* FindCommand(const std::string& name) {
  for (const Command* c : AllCommands()) {
    if (c->name == name) return c;
  }
  return nullptr;
}

std::string ProgramHelp() {
  std::string text =
      "tras: reads the data of old bookkeeping and sales installations (FoxPro 2.6 tables)\n"
      "through the TrasDll library and writes it out as UTF-8 text.\n\n"
      "usage: tras COMMAND [ARGUMENTS] [OPTIONS]\n\ncommands:\n";
  for (const Command* c : AllCommands()) {
    text += "  tras " + c->name + " " + c->synopsis + "\n";
  }
  text += "\noptions of every command:\n";
  AppendOptions(GlobalOptions(), &text);
  text +=
      "\n'tras COMMAND --help' tells more about one command. Exit status: 0 success, 1 the data or\n"
      "the engine failed, 2 a wrong command line.\n";
  return text;
}

std::string CommandHelp(const Command& command) {
  std::string text = "usage: tras " + command.name + " " + command.synopsis + "\n\n" + command.description + "\n";
  // A command without options or examples of its own gets no empty heading for them.
  if (!command.options.empty()) {
    text += "\noptions:\n";
    AppendOptions(command.options, &text);
  }
  text += "\noptions of every command:\n";
  AppendOptions(GlobalOptions(), &text);
  if (!command.examples.empty()) {
    text += "\nexamples:\n";
    for (const std::string& e : command.examples) text += "  " + e + "\n";
  }
  return text;
}

}  // namespace tras_cli
