// The tables of a database's folder (GetTableDefCount, GetTableDefInfo):
// its .dbf files in any case, by name, and the engine's error for a folder
// that cannot be listed, told apart as refused access or another failure.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/afx/file_system.h"
#include "platform/dao/dao_database.h"
#include "platform/dao/dao_error_codes.h"
#include "platform/dao/dao_table_def_info.h"
#include "tests/support/dao_error.h"
#include "tests/support/dbf_writer.h"
#include "tests/support/fault_env.h"
#include "tests/support/temp_dir.h"

namespace {

std::vector<std::string> TableNames(CDaoDatabase& db) {
  std::vector<std::string> names;
  short n = db.GetTableDefCount();
  for (short i = 0; i < n; ++i) {
    CDaoTableDefInfo info;
    db.GetTableDefInfo(i, info);
    names.push_back(info.m_strName.str());
  }
  return names;
}

TEST(DaoTableListTest, TheFolderDbfFilesByName) {
  dbf_testing::TempDir dir;
  dbf_testing::DbfWriter w;
  w.Field(dbf_testing::CharField("A", 1)).Record({"x"});
  w.WriteTo(dir.path(), "ZETA", dbf_testing::NameCase::kUpper);
  w.WriteTo(dir.path(), "alfa");
  w.WriteTo(dir.path(), "A\tB");  // no table name can name it
  dbf_testing::WriteFile(dir.File("NOTES.TXT"), "not a table");
  CDaoDatabase db;
  db.Open(dir.path().c_str());
  EXPECT_EQ(TableNames(db), (std::vector<std::string>{"alfa", "ZETA"}));
}

TEST(DaoTableListTest, AFolderThatCannotBeListedSaysWhy) {
  struct Case {
    const char* name;
    afx::fs::Failure failure;
    long code;
  };
  const Case cases[] = {
      {"refused", afx::fs::Failure::kNotPermitted, dao_error::kAccessDenied},
      {"failing_disk", afx::fs::Failure::kOther, dao_error::kDiskError},
  };
  dbf_testing::TempDir dir;
  const std::string folder = dir.Sub("DANE");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CDaoDatabase db;
    db.Open(folder.c_str());
    dbf_testing::FaultEnv env;
    env.FailList("DANE", c.failure);
    afx::fs::ScopedEnv scoped(&env);
    EXPECT_EQ(dbf_testing::DaoErrorOf([&] { db.GetTableDefCount(); }), c.code);
  }
}

}  // namespace
