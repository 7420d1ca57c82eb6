// PostgresSink: an entity's export into one schema of a PostgreSQL
// database, through libpq. Every table is made in a staging schema of its
// own ("tras_staging_" and the schema's name) and filled with COPY over
// several connections at once (PgLoaders), each committing its slice of the
// rows; Commit then puts the staging schema in place in one short
// transaction (the old schema of that name dropped with --replace, the
// staging one renamed), so that readers see the old schema or the new one,
// never half. A failure before Commit leaves the old schema as it was and
// takes the staging schema away; a kill or a lost connection may leave the
// staging schema, which the next export into the schema takes away first.
// An advisory lock on the schema's name keeps two exports into one schema
// apart. Identifiers are quoted by libpq's PQescapeIdentifier; values
// travel only inside COPY data.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <string>
#include <vector>

#include "host/export/export_destination.h"
#include "host/export/export_sink.h"

namespace tras_host {

class PostgresSink : public ExportSink {
 public:
  // The loaders' connections when none are asked for: what the export of
  // the benchmarks' table measured best (bench/compare_export.sh).
  static constexpr int kDefaultConnections = 4;
  // PostgreSQL's longest identifier, in bytes.
  static constexpr std::size_t kMaxIdentifierBytes = 63;

  // Connects (the export's own connection, and `connections` for the rows,
  // 0 for the default, fewer where the server has fewer free) and makes
  // the staging schema. Throws a data error when a connection fails or
  // another export into the schema runs, and a usage error when the schema
  // exists and replace is false.
  PostgresSink(const ExportDestination& dest, const std::string& schema, bool replace, int connections = 0);
  ~PostgresSink() override;

  void CreateTable(const std::string& name, const std::vector<ExportColumn>& columns) override;
  TableWriter& Rows() override;
  void EndRows() override;
  std::uint64_t CountRows(const std::string& name) override;
  void Savepoint() override;
  void RollbackToSavepoint() override;
  void ReleaseSavepoint() override;
  void Commit() override;

  // The first of these schemas that exists in the destination, or "" when
  // none does; for refusing an export of several entities before any of
  // them is written. Throws a data error when the connection fails.
  static std::string FirstExistingSchema(const ExportDestination& dest, const std::vector<std::string>& schemas);
  // The staging schema of a schema: "tras_staging_" and its name, cut (at a
  // character, with a hash of the whole name) to PostgreSQL's 63 bytes.
  static std::string StagingSchemaName(const std::string& schema);

  // For the tests of a kill in the middle of the swap: called, when set,
  // inside Commit's transaction once the old schema is dropped and before
  // the staging schema takes its name.
  static void (*during_swap_for_testing)();

  // The columns (name, value as text; NULL as "") of the one row of table
  // tras_export in that schema; nothing when the schema or the table is not
  // there or holds other than one row. Throws a data error when the
  // connection fails.
  static std::optional<std::vector<std::pair<std::string, std::string>>> ReadExportRow(const ExportDestination& dest,
                                                                                        const std::string& schema);
  // The same for several schemas over one connection: each schema that
  // holds such a row, with its columns.
  static std::map<std::string, std::vector<std::pair<std::string, std::string>>> ReadExportRows(
      const ExportDestination& dest, const std::vector<std::string>& schemas);

 private:
  struct State;
  std::unique_ptr<State> st_;
};

}  // namespace tras_host
