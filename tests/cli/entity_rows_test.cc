// The folder state of each listed entity, against a file system whose
// failures are injected: an entity folder that the system refuses to look
// for is unreadable, not missing.
#include "host/base/entity_rows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bookkeeping/lumo_param.h"
#include "platform/afx/file_system.h"
#include "tests/support/dbf_writer.h"
#include "tests/support/fault_env.h"
#include "tests/support/temp_dir.h"

namespace {

TEST(EntityRowsTest, AFolderThatCannotBeLookedForIsUnreadableNotMissing) {
  dbf_testing::TempDir dir;
  // Lower-case names where the library asks for them, so that only the
  // entity folder, stored in upper case, needs the listing of dbfs.
  const std::string dbfs = dir.Sub("lumo/dbfs");
  dbf_testing::DbfWriter()
      .CodePage(852)
      .Field(dbf_testing::NumField("SYMBOL", 5))
      .Field(dbf_testing::CharField("NAZWA", 20))
      .Record({1, "Jeden"})
      .Record({2, "Dwa"})
      .WriteTo(dbfs, "podmioty", dbf_testing::NameCase::kLower);
  dir.Sub("lumo/dbfs/FIRM0001");
  dir.Sub("lumo/dbfs/firm0002");

  CLumoParam param;
  param.SetPath((dir.path() + "/lumo").c_str());
  ASSERT_EQ(param.InitSourceDatabase(), 0);
  struct Case {
    const char* name;
    afx::fs::Failure listing_failure;
    const char* first_trouble;
  };
  const Case cases[] = {
      {"refused", afx::fs::Failure::kNotPermitted, "unreadable"},
      {"disk_error", afx::fs::Failure::kOther, "unreadable"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dbf_testing::FaultEnv env;
    env.FailList("dbfs", c.listing_failure);
    afx::fs::ScopedEnv scoped(&env);
    std::vector<tras_host::EntityRow> rows = tras_host::ListEntityRows(param, dir.path() + "/lumo");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].folder, "firm0001");
    EXPECT_EQ(rows[0].folder_trouble, c.first_trouble);
    EXPECT_EQ(rows[1].folder_trouble, "");  // its exact name needs no listing
  }
  std::vector<tras_host::EntityRow> rows = tras_host::ListEntityRows(param, dir.path() + "/lumo");
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].folder_trouble, "");
}

}  // namespace
