/*
 * Checks how ParseConnect splits a connect string at semicolons into a kind, a DATABASE folder and
 * further name=value options. Accepted strings are compared part by part; refused ones must throw
 * a SqlError whose code tells an unknown kind from a malformed option.
 */
#include "platform/dao/sql_connect.h"

#include <gtest/gtest.h>

#include "platform/dao/sql_error.h"

namespace dao::sql {
namespace {

// Kinds come back in upper case, while folders keep their case. Outer spaces are trimmed and empty
// parts skipped. A value starts after the first equals sign, so "DATABASE=a=b" gives "a=b".
TEST(SqlConnectTest, KnownKindsGiveKindFolderAndOptions) {
  struct Case { const char* connect; const char* type; const char* database; };
  const Case cases[] = {
      {"FOXPRO 2.6; DATABASE=C:\\X\\dbfs;", "FOXPRO 2.6", "C:\\X\\dbfs"},
      {"foxpro 2.6;database=c:\\x", "FOXPRO 2.6", "c:\\x"},
      {"FoxPro 2.5; Database= C:\\Moje dane\\Księgowość ;", "FOXPRO 2.5", "C:\\Moje dane\\Księgowość"},
      {"FOXPRO 2.0;;DATABASE=x;;", "FOXPRO 2.0", "x"},
      {"dBASE III;", "DBASE III", ""},
      {"dBASE IV", "DBASE IV", ""},
      {" dBase 5.0 ; DATABASE=a=b;", "DBASE 5.0", "a=b"},
      {"FOXPRO 2.6; DATABASE=;", "FOXPRO 2.6", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.connect);
    const ConnectInfo info = ParseConnect(c.connect);
    EXPECT_EQ(info.type, c.type);
    EXPECT_EQ(info.database, c.database);
    EXPECT_TRUE(info.options.empty());
  }
  const ConnectInfo info = ParseConnect("FOXPRO 2.6; pwd = tajne ; DATABASE=C:\\X; CollatingSequence=Polish");
  EXPECT_EQ(info.database, "C:\\X");
  // Fatal on a wrong size, because the next lines index the vector. DATABASE is taken out, so
  // CollatingSequence moves up to index 1.
  ASSERT_EQ(info.options.size(), 2u);
  EXPECT_EQ(info.options[0], std::make_pair(std::string("PWD"), std::string("tajne")));
  EXPECT_EQ(info.options[1], std::make_pair(std::string("COLLATINGSEQUENCE"), std::string("Polish")));
}

// The kind must come first and match its inner spacing, so two spaces in "FOXPRO  2.6" fail. A
// repeated name is refused even with the same value.
TEST(SqlConnectTest, OtherKindsAndMalformedOptionsAreRefused) {
  struct Case { const char* connect; int code; };
  const Case cases[] = {
      {"", dao_error::kNoInstallableIsam},
      {";", dao_error::kNoInstallableIsam},
      {"Excel 5.0;", dao_error::kNoInstallableIsam},
      {"FOXPRO 3.0;", dao_error::kNoInstallableIsam},
      {"FOXPRO  2.6;", dao_error::kNoInstallableIsam},
      {"DATABASE=C:\\X;", dao_error::kNoInstallableIsam},
      {"FOXPRO 2.6; C:\\X;", dao_error::kOtherError},
      {"FOXPRO 2.6; =x;", dao_error::kOtherError},
      // A folder holding ";" splits into a stray part or a second DATABASE.
      {"FOXPRO 2.6; DATABASE=C:\\a;b;", dao_error::kOtherError},
      {"FOXPRO 2.6; DATABASE=C:\\x;DATABASE=C:\\y;", dao_error::kOtherError},
      {"FOXPRO 2.6; DATABASE=C:\\x;database=C:\\x;", dao_error::kOtherError},
      {"FOXPRO 2.6; PWD=a; pwd=b", dao_error::kOtherError},
  };
  for (const Case& c : cases) {
    try {
      ParseConnect(c.connect);
      // Reached when nothing was thrown; without it an accepted string would pass unnoticed.
      ADD_FAILURE() << c.connect;
    } catch (const SqlError& e) {
      EXPECT_EQ(e.code, c.code) << c.connect << ": " << e.what();
    }
  }
}

}  // namespace
}  // namespace dao::sql
