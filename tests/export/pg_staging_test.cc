// The PostgreSQL sink's staging schema and its loaders, driven directly: a
// kill at any step (while the slices load, between them and the swap, in
// the swap) leaves the old schema as it was and at most the staging schema,
// which the next export into the schema takes away; rows spread over
// several connections arrive whole; two exports into one schema keep apart.
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "host/base/host_error.h"
#include "host/export/export_destination.h"
#include "host/export/postgres_sink.h"
#include "platform/afx/utf8.h"
#include "tests/export/target_reader.h"

namespace export_testing {
namespace {

using tras_host::ColumnKind;
using tras_host::ExportColumn;
using tras_host::FieldValue;
using tras_host::PostgresSink;

const std::vector<ExportColumn>& Columns() {
  static const std::vector<ExportColumn> columns = {
      {"nr", ColumnKind::kInteger, 'N', 9, 0, 0},
      {"opis", ColumnKind::kText, 'C', 60, 0, 1},
  };
  return columns;
}

// Rows 1..count of a table "pozycje", enough of them to fill many chunks.
void SendRows(PostgresSink& sink, int count) {
  sink.CreateTable("pozycje", Columns());
  const std::string text = "Pozycja księgowa o opisie dość długim, by wiersze zajęły miejsce";
  for (int i = 1; i <= count; ++i) {
    FieldValue values[2];
    values[0].kind = FieldValue::Kind::kInteger;
    values[0].integer = i;
    values[1].kind = FieldValue::Kind::kText;
    values[1].bytes = text;
    sink.Rows().Row(values);
  }
  sink.Rows().EndBatch();
}

// Whether the staging schema of schema is there.
bool StagingLeft(const std::string& schema) { return PgSchemaExists(PostgresSink::StagingSchemaName(schema)); }

bool WholeUtf8(std::string_view text) {
  while (!text.empty()) {
    const afx::Utf8Char c = afx::DecodeUtf8(text);
    if (c.length == 0) return false;
    text.remove_prefix(c.length);
  }
  return true;
}

// The server notices a lost connection a moment later: waits until no
// backend of the dead child holds the schema's lock any more.
void WaitForRollback(const std::string& schema) {
  for (int i = 0; i < 500; ++i) {
    Rows held = PgQuery("SELECT count(*) FROM pg_locks WHERE locktype = 'advisory' AND objid = "
                        "(hashtext('tras export " + schema + "')::bigint & 4294967295)");
    if (held == Rows{{"i:0"}}) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ADD_FAILURE() << "the server did not notice the dead export";
}

enum class Step { kWhileLoading, kBeforeTheSwap, kInTheSwap };

// Runs the export in a child that ends at the step as a kill would: at
// once, without a destructor or a word to the server.
void ExportAndDieAt(const std::string& schema, Step step) {
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    PostgresSink::during_swap_for_testing = [] { _exit(9); };
    try {
      PostgresSink sink(tras_host::ParseDestination(PgConnection()), schema, true, 3);
      SendRows(sink, step == Step::kWhileLoading ? 60000 : 20000);
      if (step == Step::kWhileLoading) _exit(9);
      sink.EndRows();
      if (step == Step::kBeforeTheSwap) _exit(9);
      sink.Commit();
    } catch (...) {
      _exit(3);
    }
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 9) << status;
}

TEST(PgStagingTest, AKillAtAnyStepLeavesTheOldSchemaAndTheNextExportCleansUp) {
  const std::string schema = FreshSchema("staging_kill");
  for (Step step : {Step::kWhileLoading, Step::kBeforeTheSwap, Step::kInTheSwap}) {
    SCOPED_TRACE(static_cast<int>(step));
    PgQuery("DROP SCHEMA IF EXISTS " + schema + " CASCADE; CREATE SCHEMA " + schema + "; CREATE TABLE " + schema +
            ".old (x int); INSERT INTO " + schema + ".old VALUES (7)");
    ExportAndDieAt(schema, step);
    WaitForRollback(schema);
    EXPECT_EQ(PgQuery("SELECT x FROM " + schema + ".old"), (Rows{{"i:7"}}));
    EXPECT_EQ(PgQuery("SELECT count(*) FROM pg_tables WHERE schemaname = '" + schema + "'"), (Rows{{"i:1"}}));

    {
      PostgresSink sink(tras_host::ParseDestination(PgConnection()), schema, true, 3);
      SendRows(sink, 20000);
      sink.EndRows();
      EXPECT_EQ(sink.CountRows("pozycje"), 20000u);
      sink.Commit();
    }
    EXPECT_EQ(PgQuery("SELECT count(*), sum(nr) FROM " + schema + ".pozycje"),
              (Rows{{"i:20000", "r:200010000"}}));
    EXPECT_EQ(PgQuery("SELECT count(*) FROM pg_tables WHERE schemaname = '" + schema + "' AND tablename = 'old'"),
              (Rows{{"i:0"}}));
    EXPECT_FALSE(StagingLeft(schema)) << "the staging schema is gone";
  }
}

TEST(PgStagingTest, AFailedExportLeavesTheOldSchemaAndNoStaging) {
  const std::string schema = FreshSchema("staging_fail");
  PgQuery("CREATE SCHEMA " + schema + "; CREATE TABLE " + schema + ".old (x int)");
  {
    PostgresSink sink(tras_host::ParseDestination(PgConnection()), schema, true, 2);
    sink.Savepoint();
    SendRows(sink, 5000);
    sink.EndRows();
    sink.RollbackToSavepoint();  // a table taken out again
    EXPECT_TRUE(StagingLeft(schema));
  }  // not committed
  EXPECT_FALSE(StagingLeft(schema));
  EXPECT_EQ(PgQuery("SELECT tablename FROM pg_tables WHERE schemaname = '" + schema + "'"), (Rows{{"t:old"}}));
}

TEST(PgStagingTest, TwoExportsIntoOneSchemaKeepApart) {
  const std::string schema = FreshSchema("staging_lock");
  PostgresSink first(tras_host::ParseDestination(PgConnection()), schema, false, 1);
  try {
    PostgresSink second(tras_host::ParseDestination(PgConnection()), schema, false, 1);
    ADD_FAILURE() << "a second export into the schema started";
  } catch (const tras_host::HostError& e) {
    EXPECT_NE(std::string(e.what()).find("another export into schema " + schema), std::string::npos) << e.what();
  }
  SendRows(first, 10);
  first.EndRows();
  first.Commit();
  EXPECT_EQ(PgQuery("SELECT count(*) FROM " + schema + ".pozycje"), (Rows{{"i:10"}}));
}

TEST(PgStagingTest, StagingNamesFitPostgresAndStayApart) {
  EXPECT_EQ(PostgresSink::StagingSchemaName("firm0001"), "tras_staging_firm0001");
  const std::string a(60, 'a');
  const std::string b = std::string(59, 'a') + "b";
  const std::string polish = "kowalski_" + std::string(20, 'x') + "żółćżółćżółćżółćżółć";
  for (const std::string& name : {a, b, polish}) {
    std::string staged = PostgresSink::StagingSchemaName(name);
    EXPECT_LE(staged.size(), PostgresSink::kMaxIdentifierBytes) << staged;
    EXPECT_EQ(staged, PostgresSink::StagingSchemaName(name)) << "the same every time";
    EXPECT_TRUE(WholeUtf8(staged)) << "never cut inside a character: " << staged;
  }
  EXPECT_NE(PostgresSink::StagingSchemaName(a), PostgresSink::StagingSchemaName(b));
}

}  // namespace
}  // namespace export_testing
