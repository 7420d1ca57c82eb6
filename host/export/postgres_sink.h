// PostgresSink: an entity's export into one schema of a PostgreSQL
// database, through libpq, in one transaction: the schema is made (with
// --replace the old one of that name dropped first), every table created
// and filled with COPY, and Commit makes it all visible at once. A failure,
// a lost connection or a kill before Commit leaves the database as it was:
// the server rolls the transaction back. Identifiers are quoted by libpq's
// PQescapeIdentifier; values travel only inside COPY data.
#pragma once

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
  // Connects and starts the transaction with the new schema. Throws a data
  // error when the connection fails, and a usage error when the schema
  // exists and replace is false.
  PostgresSink(const ExportDestination& dest, const std::string& schema, bool replace);
  ~PostgresSink() override;

  void CreateTable(const std::string& name, const std::vector<ExportColumn>& columns) override;
  TableWriter& Rows() override;
  void EndRows() override;
  std::uint64_t CountRows(const std::string& name) override;
  void MarkTable() override;
  void DropTable() override;
  void KeepTable() override;
  void Commit() override;

  // The first of these schemas that exists in the destination, or "" when
  // none does; for refusing an export of several entities before any of
  // them is written. Throws a data error when the connection fails.
  static std::string FirstExistingSchema(const ExportDestination& dest, const std::vector<std::string>& schemas);

  // The columns (name, value as text; NULL as "") of the one row of table
  // tras_export in that schema; nothing when the schema or the table is not
  // there or holds other than one row. Throws a data error when the
  // connection fails.
  static std::optional<std::vector<std::pair<std::string, std::string>>> ReadExportRow(const ExportDestination& dest,
                                                                                        const std::string& schema);

 private:
  struct State;
  std::unique_ptr<State> st_;
};

}  // namespace tras_host
