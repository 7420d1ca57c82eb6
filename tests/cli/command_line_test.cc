// The command line of tras: where options may stand, their two spellings,
// repeatable and single options, and the usage errors.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cli/command_line.h"
#include "host/base/host_error.h"

namespace tras_cli {
namespace {

// Runs the parser on argument lists that leave out the program name and compares the sorted-out
// command, positionals and option values. Parse supplies these two command options; the empty
// value name makes --pending a flag. --codepage, --drive and --deleted are not listed, so the
// parser has to know them itself.
const std::vector<OptionInfo> kOptions = {
    {"--where", "EXPR", "", false},
    {"--pending", "", "", false},
};

ParsedArgs Parse(const std::vector<std::string>& args) { return ParseCommandLine(args, kOptions, "tras x --help"); }

TEST(CommandLineTest, OptionsAnywhereAfterTheCommandAndGlobalOnesBefore) {
  // 1250 has to be consumed as the value of --codepage, or it would be taken for the command. Only
  // the first "=" splits, so --where=A = 1 gives "A = 1".
  ParsedArgs p = Parse({"--codepage", "1250", "table", "dir", "--where=A = 1", "T", "--drive", "C=x", "--deleted",
                        "--drive", "D=y"});
  EXPECT_EQ(p.command, "table");
  EXPECT_EQ(p.positionals, (std::vector<std::string>{"dir", "T"}));
  EXPECT_EQ(p.Value("--where"), "A = 1");
  EXPECT_EQ(p.Value("--codepage"), "1250");
  EXPECT_TRUE(p.Has("--deleted"));
  EXPECT_EQ(p.Values("--drive"), (std::vector<std::string>{"C=x", "D=y"}));
  EXPECT_FALSE(p.Has("--pending"));
}

TEST(CommandLineTest, DoubleDashEndsTheOptions) {
  ParsedArgs p = Parse({"table", "--", "--pending", "-x"});
  EXPECT_EQ(p.positionals, (std::vector<std::string>{"--pending", "-x"}));
  EXPECT_FALSE(p.Has("--pending"));
}

TEST(CommandLineTest, ALoneDashIsAnArgument) {
  ParsedArgs p = Parse({"table", "-"});
  EXPECT_EQ(p.positionals, (std::vector<std::string>{"-"}));
}

TEST(CommandLineTest, FindsTheCommandPastTheValuesOfGlobalOptions) {
  // C=samples is skipped as the value of --drive; in the next line it is part of the option's own
  // word.
  EXPECT_EQ(FindCommandName({"--drive", "C=samples", "demo"}), "demo");
  EXPECT_EQ(FindCommandName({"--drive=C=samples", "demo"}), "demo");
  EXPECT_EQ(FindCommandName({"--version"}), "");
  EXPECT_EQ(FindCommandName({}), "");
}

TEST(CommandLineTest, UsageErrors) {
  // Each row needs at least two words, since args[1] labels a failure.
  const std::vector<std::vector<std::string>> bad = {
      {"table", "--nope"},                  // unknown option
      {"table", "--where"},                 // value missing
      {"table", "--pending=yes"},           // a flag with a value
      {"table", "--where", "a", "--where", "b"},  // a single option twice
      {"--pending", "table"},               // a command option before the command
  };
  for (const auto& args : bad) {
    try {
      Parse(args);
      // Reached only when Parse accepts the row; the failure is not fatal, so later rows still
      // run.
      ADD_FAILURE() << args[1];
    } catch (const HostError& e) {
      EXPECT_EQ(e.exit_code(), kExitUsageError) << e.what();
    }
  }
}

}  // namespace
}  // namespace tras_cli
