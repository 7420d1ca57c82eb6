// Both sinks' savepoint around a table: going back to it takes out the
// table made since (and only that one), and the export commits with the
// tables before it whole.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "host/export/export_destination.h"
#include "host/export/postgres_sink.h"
#include "host/export/sqlite_sink.h"
#include "tests/export/target_reader.h"
#include "tests/support/temp_dir.h"

namespace export_testing {
namespace {

using tras_host::ColumnKind;
using tras_host::ExportColumn;
using tras_host::ExportSink;
using tras_host::FieldValue;

// Fills one integer column with 1 to rows, so a table can be told by its count or its sum: three
// rows sum to 6, two rows to 3.
void WriteTable(ExportSink& sink, const std::string& name, int rows) {
  static const std::vector<ExportColumn> columns = {{"nr", ColumnKind::kInteger, 'N', 5, 0, 0}};
  sink.CreateTable(name, columns);
  for (int i = 1; i <= rows; ++i) {
    FieldValue v;
    v.kind = FieldValue::Kind::kInteger;
    v.integer = i;
    // Row takes a pointer to the first value of a row; with one column a single FieldValue is the
    // whole row.
    sink.Rows().Row(&v);
  }
  sink.EndRows();
}

// Each table gets a savepoint of its own, released or gone back to before the next is set. The
// third table shows that the sink still takes tables after a rollback.
void ExportWithATableTakenOut(ExportSink& sink) {
  sink.Savepoint();
  WriteTable(sink, "first", 3);
  sink.ReleaseSavepoint();
  sink.Savepoint();
  WriteTable(sink, "second", 5);
  // Counted before going back, so the table's later absence cannot come from rows that never
  // arrived.
  EXPECT_EQ(sink.CountRows("second"), 5u);
  sink.RollbackToSavepoint();
  sink.Savepoint();
  WriteTable(sink, "third", 2);
  sink.ReleaseSavepoint();
  sink.Commit();
}

TEST(SinkSavepointTest, GoingBackTakesOutOnlyTheTableSince) {
  dbf_testing::TempDir dir;
  const std::string file = dir.File("out.sqlite");
  {
    tras_host::SqliteSink sink(file, false);
    ExportWithATableTakenOut(sink);
  }
  EXPECT_EQ(SqliteTables(file), (std::vector<std::string>{"first", "third"}));
  EXPECT_EQ(SqliteQuery(file, "SELECT count(*) FROM first"), (Rows{{"i:3"}}));

  const std::string schema = FreshSchema("savepoint");
  {
    tras_host::PostgresSink sink(tras_host::ParseDestination(PgConnection()), schema, false, 2);
    ExportWithATableTakenOut(sink);
  }
  EXPECT_EQ(PgQuery("SELECT tablename FROM pg_tables WHERE schemaname = '" + schema + "' ORDER BY 1"),
            (Rows{{"t:first"}, {"t:third"}}));
  // PostgreSQL sums a bigint column as numeric, hence r: and not i:; 1 + 2 = 3.
  EXPECT_EQ(PgQuery("SELECT sum(nr) FROM " + schema + ".third"), (Rows{{"r:3"}}));
}

}  // namespace
}  // namespace export_testing
