/*
 * Turns the argument list into a command name, positional arguments and option values, and refuses
 * a wrong line through ThrowUsage. Parsing first runs the search for the command name, which knows
 * only the global options, then makes its own pass with the command's options as well. Values are
 * stored under the long option name, which is the name to ask for afterwards.
 */
#include "cli/command_line.h"

#include "host/base/host_error.h"

namespace tras_cli {
namespace {

// The result points into the given vector, so it is valid only while that vector lives unchanged.
const OptionInfo* FindOption(const std::vector<OptionInfo>& options, const std::string& name) {
  for (const OptionInfo& o : options) {
    if (o.name == name) return &o;
  }
  return nullptr;
}

// A lone "-" is an ordinary argument. "--" passes this test, so callers must check for it before
// looking up an option.
bool LooksLikeOption(const std::string& arg) { return arg.size() > 1 && arg[0] == '-'; }

// The option an argument names: its text up to "=", with the short forms
// -h standing for --help and -o for --output.
std::string OptionName(const std::string& arg) {
  // Without "=" the find gives npos and substr keeps the whole argument. Short forms are matched
  // whole: "-o=x" becomes "--output", but "-ox" stays as it is.
  std::string name = arg.substr(0, arg.find('='));
  if (name == "-h") return "--help";
  return name == "-o" ? "--output" : name;
}

}  // namespace

const std::vector<OptionInfo>& GlobalOptions() {
  static const std::vector<OptionInfo> kOptions = {
      {"--codepage", "N|auto", "code page of tables whose header has no code-page mark, or auto: told from their text (default)", false},
      {"--bad-values", "stop|null", "a stored value that cannot be decoded stops the reading (stop, the default) or is read as null and reported (null)", false},
      {"--deleted", "", "deliver rows that are marked deleted too (a dump marks them in a column _deleted)", false},
      {"--force-codepage", "N", "read every table in code page N, whatever its header's mark says", false},
      {"--drive", "L=FOLDER", "let drive letter L stand for FOLDER in source paths (repeatable)", true},
      {"--help", "", "show the help of the program or of the command (also -h)", false},
      {"--max-memo", "MB", "the largest memo read, in megabytes (default 256): one whose stored length is more is a bad value", false},
      {"--missing-memo", "stop|null", "a table whose memo file is missing is refused (stop, the default) or read with its memos null and reported (null)", false},
      {"--version", "", "show the version", false},
  };
  return kOptions;
}

// An option that takes no value is stored as an empty text, so a given one yields "" and an absent
// one nullopt.
std::optional<std::string> ParsedArgs::Value(const std::string& name) const {
  auto it = options.find(name);
  if (it == options.end() || it->second.empty()) return std::nullopt;
  return it->second.back();
}

const std::vector<std::string>& ParsedArgs::Values(const std::string& name) const {
  // Static, so that the reference returned for an absent option stays valid.
  static const std::vector<std::string> kNone;
  auto it = options.find(name);
  return it == options.end() ? kNone : it->second;
}

std::string FindCommandName(const std::vector<std::string>& args) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--") return i + 1 < args.size() ? args[i + 1] : "";
    if (!LooksLikeOption(arg)) return arg;
    std::string name = OptionName(arg);
    const OptionInfo* option = FindOption(GlobalOptions(), name);
    if (option == nullptr) {
      ThrowUsage("unknown option " + name + " before the command: options of a command go after its name; see: tras --help");
    }
    // In "--codepage 852 dump" this steps over "852", so that "dump" is returned as the command.
    // If the value is missing, the loop ends and the result is empty.
    if (!option->value_name.empty() && arg.find('=') == std::string::npos) ++i;  // its value
  }
  return "";
}

ParsedArgs ParseCommandLine(const std::vector<std::string>& args, const std::vector<OptionInfo>& command_options,
                            const std::string& help_hint) {
  ParsedArgs parsed;
  FindCommandName(args);  // refuses command options before the command
  bool command_taken = false;
  bool options_ended = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // After "--" even an argument with a leading dash is taken as it stands: as the command if
    // there is none yet, otherwise as a positional.
    if (options_ended || !LooksLikeOption(arg)) {
      if (!command_taken) {
        command_taken = true;
        parsed.command = arg;
      } else {
        parsed.positionals.push_back(arg);
      }
      continue;
    }
    if (arg == "--") {
      options_ended = true;
      continue;
    }
    std::size_t eq = arg.find('=');
    std::string name = OptionName(arg);
    // The command's own options are searched first, so one with the name of a global option takes
    // its place.
    const OptionInfo* option = FindOption(command_options, name);
    if (option == nullptr) option = FindOption(GlobalOptions(), name);
    if (option == nullptr) ThrowUsage("unknown option " + name + "; see: " + help_hint);
    std::string value;
    if (option->value_name.empty()) {
      if (eq != std::string::npos) ThrowUsage("option " + name + " takes no value; see: " + help_hint);
    } else if (eq != std::string::npos) {
      // Only the first "=" separates, so "--drive=C=/data" gives the value "C=/data"; "--drive="
      // gives an empty value.
      value = arg.substr(eq + 1);
    } else if (i + 1 < args.size()) {
      // The next argument is taken whatever it looks like, even with a leading dash.
      value = args[++i];
    } else {
      ThrowUsage("option " + name + " needs a value: " + name + " " + option->value_name + "; see: " + help_hint);
    }
    // The key is the long name, so "-o a --output b" counts as given twice. A flag stores an empty
    // text, which makes a repeated flag fail here too.
    std::vector<std::string>& values = parsed.options[name];
    if (!values.empty() && !option->repeatable) {
      ThrowUsage("option " + name + " given twice; give it once");
    }
    values.push_back(value);
  }
  return parsed;
}

}  // namespace tras_cli
