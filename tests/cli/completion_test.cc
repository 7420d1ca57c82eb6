// The bash completion of tras (completion/tras), run by bash with
// bash-completion loaded, as a TAB at the end of a command line runs it: its
// options against the program's own, and what it offers for commands,
// sources, option values, entities and table names on the sample
// installations.
#include <unistd.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cli/command.h"
#include "cli/command_line.h"
#include "tests/cli/tras_process.h"

namespace tras_testing {
namespace {

using Words = std::vector<std::string>;

const char kBashCompletion[] = "/usr/share/bash-completion/bash_completion";

Words SortedLines(const std::string& text) {
  Words lines;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) {
    if (!l.empty()) lines.push_back(l);
  }
  std::sort(lines.begin(), lines.end());
  return lines;
}

// Loads bash-completion and the completion of tras, then runs `body` with
// args as its positional parameters, from the repository root.
ProcessResult RunWithCompletion(const std::string& body, const Words& args, const Words& env = {}) {
  std::string script =
      std::string(". ") + kBashCompletion + " || exit 3; . '" + TRAS_SOURCE_DIR + "/completion/tras' || exit 4; " + body;
  Words argv = {"-c", script, "bash"};
  argv.insert(argv.end(), args.begin(), args.end());
  ProcessOptions options;
  options.cwd = TRAS_SOURCE_DIR;
  options.env = env;
  return RunProcess("/bin/bash", argv, options);
}

// The words bash hands a completion for `line` (COMP_WORDS): split at
// unquoted blanks, and at an unquoted "=" or ":" (of COMP_WORDBREAKS), which
// stands as a word of its own; a line that ends in a blank ends in an empty
// word.
Words CompletionWords(const std::string& line) {
  Words words;
  std::string word;
  bool in_word = false;
  char quote = 0;
  for (char c : line) {
    if (quote != 0) {
      word += c;
      if (c == quote) quote = 0;
    } else if (c == ' ') {
      if (in_word) words.push_back(word);
      word.clear();
      in_word = false;
    } else if (c == '=' || c == ':') {
      if (in_word) words.push_back(word);
      words.push_back(std::string(1, c));
      word.clear();
      in_word = false;
    } else {
      if (c == '\'' || c == '"') quote = c;
      word += c;
      in_word = true;
    }
  }
  if (in_word || line.empty() || line.back() == ' ') words.push_back(word);
  return words;
}

// What a TAB at the end of `tras <rest>` offers, sorted. The command is the
// build's tras, which the completion asks for entities and document types.
Words Complete(const std::string& rest) {
  std::string line = std::string(TRAS_BINARY) + " " + rest;
  ProcessResult r = RunWithCompletion(
      "COMP_WORDS=(\"$@\"); COMP_CWORD=$(($# - 1)); COMP_LINE=$TRAS_LINE; COMP_POINT=${#COMP_LINE}; "
      "_tras tras; printf '%s\\n' \"${COMPREPLY[@]}\"",
      CompletionWords(line), {"TRAS_LINE=" + line});
  EXPECT_EQ(r.exit_code, 0) << "completing: tras " << rest << "\n" << r.err;
  return SortedLines(r.out);
}

TEST(CompletionTest, SplitsTheLineAsBashDoes) {
  EXPECT_EQ(CompletionWords("tras x --drive C=sam"), (Words{"tras", "x", "--drive", "C", "=", "sam"}));
  EXPECT_EQ(CompletionWords("tras info 'C:\\FENN' "), (Words{"tras", "info", "'C:\\FENN'", ""}));
}

// Every option of every command, and whether it takes a value, as the
// program parses them: a new option of a command cannot be missing here.
TEST(CompletionTest, OffersEachCommandsOptionsAsTheProgramParsesThem) {
  if (access(kBashCompletion, R_OK) != 0) FAIL() << kBashCompletion << " is missing: tools/setup.sh installs bash-completion";
  for (const tras_cli::Command* command : tras_cli::AllCommands()) {
    Words expected, takes_value;
    for (const auto* list : {&command->options, &tras_cli::GlobalOptions()}) {
      for (const tras_cli::OptionInfo& o : *list) {
        expected.push_back(o.name);
        if (!o.value_name.empty()) takes_value.push_back(o.name);
      }
    }
    std::sort(expected.begin(), expected.end());
    std::sort(takes_value.begin(), takes_value.end());
    EXPECT_EQ(Complete(command->name + " --"), expected) << "tras " << command->name;
    ProcessResult r = RunWithCompletion("for o in \"$@\"; do _tras_takes_value \"$o\" && echo \"$o\"; done", expected);
    EXPECT_EQ(SortedLines(r.out), takes_value) << "options of tras " << command->name << " that take a value";
  }
  Words names;
  for (const tras_cli::Command* command : tras_cli::AllCommands()) names.push_back(command->name);
  std::sort(names.begin(), names.end());
  EXPECT_EQ(Complete(""), names);
}

TEST(CompletionTest, OffersWhatTheWordsBeforeName) {
  struct Case {
    std::string rest;
    Words offered;
  };
  const Case cases[] = {
      {"ex", {"export"}},
      {"dump ", {"brix", "fenn", "lumo"}},
      {"periods ", {"brix", "lumo"}},
      {"table samples/LUMO/DBFS --format ", {"csv", "jsonl"}},
      {"info --format=j", {"jsonl"}},
      {"dump --codepage 12", {"1250", "1251", "1252"}},
      {"table x --bad-values ", {"null", "stop"}},
      {"entities fenn x --dialog t", {"terminal"}},
      {"table x --drive C=sam", {"samples"}},
      // the entities, as tras lists them; export also takes --all or --pending
      {"periods lumo samples/LUMO ", {"firm0001", "firm0002", "firm0003"}},
      {"export brix samples/BRIX ", {"--all", "--pending", "APTEKA", "HURT01"}},
      {"export lumo samples/NOWHERE ", {"--all", "--pending"}},
      // a folder of tables (dbf) is exported whole: DEST comes next, a file
      {"export ", {"brix", "dbf", "fenn", "lumo"}},
      {"info l", {"lumo"}},
      {"info --rec", {"--recursive"}},
      {"export dbf samples/MAGAZYN samples/MAGAZYN/TOW", {"samples/MAGAZYN/TOWARY.DBF", "samples/MAGAZYN/TOWARY.FPT"}},
      // a diff's sides, each SOURCE INSTALL ENTITY or an export; a report's entities
      {"diff lumo samples/LUMO ", {"firm0001", "firm0002", "firm0003"}},
      {"diff old.sqlite brix samples/BRIX ", {"APTEKA", "HURT01"}},
      {"report lumo samples/LUMO firm0001 ", {"firm0001", "firm0002", "firm0003"}},
      {"report --since", {"--since", "--since-schema"}},
      // table names of the folder named before, found in any case
      {"table samples/LUMO/DBFS ", {"PODMIOTY"}},
      {"fields samples/lumo/dbfs/firm0001 M", {"MIESIACE"}},
      {"table samples/DAMAGED ", {"KSIEGA", "NOTATKI"}},
      {"table samples/LUMO/DBFS/PODMIOTY.DBF ", {}},
      {"dump lumo samples/LUMO firm0001 ", {"KSIEGA", "MIESIACE"}},
      {"dump lumo samples/LUMO firm0001 --common ", {"PODMIOTY"}},
      {"dump fenn 'C:\\FENN' 'c:\\fenn\\dane\\firma1' --drive C=samples ", {"FAKTURY", "OWNER"}},
      {"dump fenn 'C:\\FENN' 'c:\\fenn\\dane\\firma1' --drive=C=samples --archive ", {"FAKTURY"}},
      {"dump fenn 'C:\\FENN' 'c:\\fenn\\dane\\firma1' --config --drive C=samples ", {"USERS"}},
      {"dump fenn 'C:\\FENN' 'c:\\fenn\\dane\\firma1' ", {}},  // drive C: maps nowhere
      {"doctype 1", {"1", "11", "12", "13", "14"}},
  };
  for (const Case& c : cases) {
    Words offered = c.offered;
    std::sort(offered.begin(), offered.end());
    EXPECT_EQ(Complete(c.rest), offered) << "tras " << c.rest;
  }
}

TEST(CompletionTest, NothingOnTheLineIsRun) {
  std::string marker = ::testing::TempDir() + "tras_completion_ran";
  unlink(marker.c_str());
  Complete("table \"$(touch " + marker + ")\" ");
  Complete("dump lumo '$(touch " + marker + ")' firm0001 ");
  EXPECT_NE(access(marker.c_str(), F_OK), 0) << "a completion ran a command substitution of the line";
}

}  // namespace
}  // namespace tras_testing
