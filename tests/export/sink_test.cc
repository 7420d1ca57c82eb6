// The sinks driven directly: their savepoint around a table (going back to
// it takes out the table made since, and only that one; the export commits
// with the tables before it whole), and the rows of a SQLite table sent
// several at a time.
#include <gtest/gtest.h>

#include <deque>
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

void WriteTable(ExportSink& sink, const std::string& name, int rows) {
  static const std::vector<ExportColumn> columns = {{"nr", ColumnKind::kInteger, 'N', 5, 0, 0}};
  sink.CreateTable(name, columns);
  for (int i = 1; i <= rows; ++i) {
    FieldValue v;
    v.kind = FieldValue::Kind::kInteger;
    v.integer = i;
    sink.Rows().Row(&v);
  }
  sink.Rows().EndBatch();
  sink.EndRows();
}

void ExportWithATableTakenOut(ExportSink& sink) {
  sink.Savepoint();
  WriteTable(sink, "first", 3);
  sink.ReleaseSavepoint();
  sink.Savepoint();
  WriteTable(sink, "second", 5);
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
  EXPECT_EQ(PgQuery("SELECT sum(nr) FROM " + schema + ".third"), (Rows{{"r:3"}}));
}

// Rows reach a SQLite file whole and in order whatever the batches: several
// rows a statement while they come, the rest when a batch ends, also for a
// table of nearly as many columns as SQLite takes.
TEST(SinkRowsTest, SqliteRowsArriveInOrderAcrossBatches) {
  dbf_testing::TempDir dir;
  for (std::size_t width : {std::size_t{2}, std::size_t{1999}}) {
    for (int count : {0, 1, 15, 16, 17, 33, 1000}) {
      SCOPED_TRACE(std::to_string(width) + " columns, " + std::to_string(count) + " rows");
      const std::string file = dir.File("rows_" + std::to_string(width) + "_" + std::to_string(count) + ".sqlite");
      std::vector<ExportColumn> columns;
      for (std::size_t c = 0; c < width; ++c) {
        columns.push_back({"c" + std::to_string(c), c == 1 ? ColumnKind::kText : ColumnKind::kInteger, 'N', 9, 0,
                           static_cast<int>(c)});
      }
      {
        tras_host::SqliteSink sink(file, false);
        sink.CreateTable("t", columns);
        std::deque<std::string> texts;  // alive, and where they are, until their batch ends
        std::vector<FieldValue> row(width);
        for (int i = 0; i < count; ++i) {
          texts.push_back("wiersz " + std::to_string(i));
          for (std::size_t c = 0; c < width; ++c) {
            row[c] = FieldValue{};
            if (c == 1) {
              row[c].kind = FieldValue::Kind::kText;
              row[c].bytes = texts.back();
            } else {
              row[c].kind = FieldValue::Kind::kInteger;
              row[c].integer = i * 10 + static_cast<std::int64_t>(c % 7);
            }
          }
          sink.Rows().Row(row.data());
          if (i % 7 == 6) {  // batches of seven rows
            sink.Rows().EndBatch();
            texts.clear();
          }
        }
        sink.Rows().EndBatch();
        sink.EndRows();
        EXPECT_EQ(sink.CountRows("t"), static_cast<std::uint64_t>(count));
        sink.Commit();
      }
      Rows got = SqliteQuery(file, "SELECT c0, c1 FROM t ORDER BY rowid");
      ASSERT_EQ(got.size(), static_cast<std::size_t>(count));
      for (int i = 0; i < count; ++i) {
        EXPECT_EQ(got[i], (std::vector<std::string>{"i:" + std::to_string(i * 10), "t:wiersz " + std::to_string(i)}));
      }
    }
  }
}

}  // namespace
}  // namespace export_testing
