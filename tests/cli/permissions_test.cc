// tras on folders and files that the permissions refuse (chmod 000): the
// messages say that access is refused, not that a name is wrong. As root,
// for whom permissions do not bind, tras runs as the user "nobody".
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "tests/cli/tras_process.h"
#include "tests/support/dbf_writer.h"
#include "tests/support/temp_dir.h"
#include "tests/support/unprivileged.h"

namespace {

using tras_testing::ProcessResult;
using tras_testing::RunTras;

constexpr const char* kCannotRun = "tras cannot be run without root from where it was built";

struct Case {
  std::vector<std::string> args;
  std::string message;  // a part of standard error
};

TEST(PermissionsTest, RefusedAccessIsNamedAsSuch) {
  dbf_testing::TempDir dir;
  dbf_testing::DbfWriter w;
  w.Field(dbf_testing::CharField("NAZWA", 5)).Record({"a"});
  const std::string locked = dir.Sub("LOCKED");
  w.WriteTo(locked, "KSIEGA", dbf_testing::NameCase::kUpper);
  w.WriteTo(dir.path(), "SECRET", dbf_testing::NameCase::kUpper);
  w.WriteTo(dir.path(), "OPEN", dbf_testing::NameCase::kUpper);
  dbf_testing::OpenForOthers(dir.path());
  ASSERT_EQ(::chmod(locked.c_str(), 0), 0);
  ASSERT_EQ(::chmod(dir.File("SECRET.DBF").c_str(), 0), 0);
  const std::string advice = "; let the user running tras read that folder and its files";
  const std::vector<Case> cases = {
      {{"table", locked, "KSIEGA"},
       "tras: cannot open table KSIEGA of " + locked + ": table \"" + locked + "/KSIEGA.dbf\": cannot be opened: \"" +
           locked + "\": access is not permitted (Permission denied) (error 3051)" + advice + "\n"},
      {{"table", dir.path(), "SECRET"}, "access is not permitted (Permission denied) (error 3051)" + advice},
      {{"table", locked + "/INNER", "KSIEGA"}, "is not permitted (Permission denied) (error 3051)" + advice},
      // A missing table stays a missing table.
      {{"table", dir.path(), "NOPE"}, "(error 3011); check the table name"},
      // The library only says that the installation did not open; tras asks why.
      {{"entities", "lumo", locked},
       "cannot open the lumo installation " + locked + ": its folder " + locked + "\\dbfs cannot be read: access to \"" +
           locked + "\" is not permitted (Permission denied)" + advice + "\n"},
      // Nor does an inventory call a folder that cannot be looked into missing.
      {{"info", locked + "/INSTALL"},
       "tras: cannot tell which source " + locked + "/INSTALL is: access to \"" + locked +
           "\" is not permitted (Permission denied)" + advice + "\n"},
  };
  const std::string answer = dbf_testing::WhereAccessIsChecked([&]() -> std::string {
    // Without root, tras must still be found: a build below a folder that
    // only root may enter leaves nothing to check.
    if (::access(TRAS_BINARY, X_OK) != 0) return kCannotRun;
    std::string wrong;
    for (const Case& c : cases) {
      try {
        ProcessResult r = RunTras(c.args);
        if (r.exit_code != 1 || r.err.find(c.message) == std::string::npos || !r.out.empty()) {
          wrong += "tras";
          for (const std::string& a : c.args) wrong += " " + a;
          wrong += " exited " + std::to_string(r.exit_code) + " with \"" + r.err + "\"; ";
        }
      } catch (const std::exception& e) {
        wrong += e.what();
      }
    }
    return wrong;
  });
  ::chmod(locked.c_str(), 0755);
  if (answer == kCannotRun) GTEST_SKIP() << answer;
  EXPECT_EQ(answer, "");
}

}  // namespace
