// Opening tables: finding them, and the header and descriptor checks.
#include <gtest/gtest.h>

#include "platform/xbase/error.h"
#include "platform/xbase/table.h"
#include "tests/support/dbf_writer.h"
#include "tests/support/temp_dir.h"

namespace {

using dbf_testing::Cell;
using dbf_testing::DbfWriter;
using dbf_testing::TempDir;
using xbase::ErrorKind;
using xbase::Table;

// Writes a two-record table into a temporary folder, opens it by its base name and reads the first
// record back.
TEST(TableOpen, ReadsFieldsAndRecords) {
  TempDir dir;
  DbfWriter()
      .Field(dbf_testing::NumField("SYMBOL", 4))
      .Field(dbf_testing::CharField("NAZWA", 20))
      .Record({1, "Zakład Łódź"})
      .Record({2, "Kowalski"})
      .WriteTo(dir.path(), "podmioty");
  auto t = Table::Open(dir.path(), "podmioty", {});
  // Fatal on a mismatch, because the reads below index fields 0 and 1.
  ASSERT_EQ(t->fields().size(), 2u);
  EXPECT_EQ(t->stored_record_count(), 2u);
  // Records count from zero, so this selects the row whose SYMBOL is 1.
  t->Seek(0);
  EXPECT_EQ(t->GetValue(1).bytes, "Zakład Łódź");
  EXPECT_EQ(t->GetValue(0).number, 1);
}

}  // namespace
