// tras on folders and files that the permissions refuse (chmod 000): the
// messages say that access is refused, not that a name is wrong. As root,
// for whom permissions do not bind, tras runs as the user "nobody".
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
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

// In an inventory, a table or an entity folder that access is refused to is
// said to be so, and counted among the other errors, not as damage.
TEST(PermissionsTest, AnInventoryTellsRefusedAccessFromDamage) {
  dbf_testing::TempDir dir;
  const std::string install = dir.path() + "/LUMO";
  std::filesystem::copy(std::string(TRAS_SOURCE_DIR) + "/samples/LUMO", install,
                        std::filesystem::copy_options::recursive);
  dbf_testing::OpenForOthers(dir.path());
  const std::string table = install + "/DBFS/FIRM0001/KSIEGA.DBF";
  const std::string folder = install + "/DBFS/FIRM0003";
  ASSERT_EQ(::chmod(table.c_str(), 0), 0);
  ASSERT_EQ(::chmod(folder.c_str(), 0), 0);
  const std::string answer = dbf_testing::WhereAccessIsChecked([&]() -> std::string {
    if (::access(TRAS_BINARY, X_OK) != 0) return kCannotRun;
    ProcessResult r = RunTras({"info", install});
    std::string wrong;
    auto expect = [&](bool ok, const std::string& what) {
      if (!ok) wrong += what + "; ";
    };
    expect(r.exit_code == 1, "exit status " + std::to_string(r.exit_code));
    expect(r.out.find("summary\t4 tables\t9 rows\t0 damaged\t2 other errors\n") != std::string::npos,
           "no summary of 2 other errors");
    expect(r.out.find("entity\tfirm0003\tUsługi Transportowe Łukasz Żółć\tunreadable\n") != std::string::npos,
           "firm0003 not unreadable");
    expect(r.out.find("error\tcannot list the tables of " + install + "\\dbfs\\firm0003: ") != std::string::npos &&
               r.out.find("is not permitted (Permission denied) (error 3051)") != std::string::npos,
           "firm0003's folder not refused");
    expect(r.out.find("\tKSIEGA\t\t\t\t\t\t") != std::string::npos, "KSIEGA opened");
    return wrong.empty() ? "" : wrong + "in:\n" + r.out;
  });
  ::chmod(folder.c_str(), 0755);
  ::chmod(table.c_str(), 0644);
  if (answer == kCannotRun) GTEST_SKIP() << answer;
  EXPECT_EQ(answer, "");
}

}  // namespace
