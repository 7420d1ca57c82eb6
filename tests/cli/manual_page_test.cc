// The manual page tras(1) that the build makes from docs/ (docs/man.lua):
// a subsection for every command and every option of the program, a NAME
// line that whatis reads, and nothing that man warns of on a terminal of
// 80 columns.
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "cli/command.h"
#include "cli/command_line.h"
#include "tests/cli/tras_process.h"

namespace tras_testing {
namespace {

#ifdef TRAS_MANUAL_PAGE
// An unreadable file is no error here: nothing is inserted into text and the result is an empty
// string, which SetUp then reports.
std::string ManualPage() {
  std::ifstream in(TRAS_MANUAL_PAGE);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}
#endif

class ManualPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
#ifdef TRAS_MANUAL_PAGE
    page_ = ManualPage();
    // A fatal failure in SetUp keeps the test body from running, so the tests may take page_ as
    // filled.
    ASSERT_FALSE(page_.empty()) << "the build made no manual page " << TRAS_MANUAL_PAGE;
#else
    GTEST_SKIP() << "configured with TRAS_MANUAL=OFF: no manual page";
#endif
  }
  std::string page_;
};

TEST_F(ManualPageTest, HoldsEveryCommandAndOption) {
  for (const tras_cli::Command* command : tras_cli::AllCommands()) {
    // The newlines on both sides make this match a whole line, so a longer command name that
    // begins the same way does not count.
    EXPECT_NE(page_.find("\n.SS tras " + command->name + "\n"), std::string::npos) << "no subsection tras " << command->name;
    for (const tras_cli::OptionInfo& o : command->options) {
      // The name is sought as it stands, anywhere in the page. One written with roff's escaped
      // hyphens, as \-\-, would not be found.
      EXPECT_NE(page_.find(o.name), std::string::npos) << "tras " << command->name << " " << o.name << " is not in the manual";
    }
  }
  for (const tras_cli::OptionInfo& o : tras_cli::GlobalOptions()) {
    EXPECT_NE(page_.find(o.name), std::string::npos) << o.name << " is not in the manual";
  }
  for (const char* section : {"NAME", "SYNOPSIS", "DESCRIPTION", "COMMANDS", "EXIT STATUS", "FILES"}) {
    EXPECT_NE(page_.find(std::string("\n.SH ") + section + "\n"), std::string::npos) << "no section " << section;
  }
}

TEST_F(ManualPageTest, ManShowsItWithoutWarningsAndWhatisReadsItsName) {
#ifdef TRAS_MANUAL_PAGE
  ProcessOptions options;
  // MANWIDTH fixes the line length whatever terminal runs the test; the other variable turns off
  // man's seccomp sandbox.
  options.env = {"MANWIDTH=80", "MAN_DISABLE_SECCOMP=1"};
  // With -l man takes the argument as a file, not as a name to look up. Formatting warnings go to
  // standard error, hence the check that it is empty.
  ProcessResult shown = RunProcess("/usr/bin/man", {"--warnings", "-E", "UTF-8", "-l", TRAS_MANUAL_PAGE}, options);
  EXPECT_EQ(shown.exit_code, 0);
  EXPECT_EQ(shown.err, "");
  EXPECT_NE(shown.out.find("tras export"), std::string::npos);
  ProcessResult name = RunProcess("/usr/bin/lexgrog", {TRAS_MANUAL_PAGE});
  EXPECT_EQ(name.exit_code, 0) << name.out << name.err;
  EXPECT_NE(name.out.find(": \"tras - "), std::string::npos) << name.out;
#endif
}

}  // namespace
}  // namespace tras_testing
