// PostgresReader: an export in one schema of a PostgreSQL database, read
// through libpq in a read-only transaction, its rows streamed one at a time
// (libpq's single-row mode). Texts order by the engine's collation: the
// server sorts by the text with every character put in the place that its
// collation weight gives it (translate into code points of that order, then
// byte order), ties by the text's bytes, which is exactly the engine's
// ORDER BY.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "host/export/export_reader.h"

struct pg_conn;

namespace tras_host {

class PostgresReader : public ExportReader {
 public:
  // Connects. Throws a data error when the connection fails, the schema
  // is not there or holds no tras_tables.
  PostgresReader(const ExportDestination& dest, const std::string& schema);
  ~PostgresReader() override;

  const std::string& Where() const override { return where_; }
  bool HasTable(const std::string& table) override;
  std::vector<StoredColumn> Columns(const std::string& table) override;
  std::unique_ptr<StoredRows> Rows(const std::string& table, const std::vector<std::string>& columns,
                                   const std::vector<OrderColumn>& order) override;

  // The two texts of translate() that put each character of the engine's
  // collation in its place (from, to); characters of neither stay.
  static const std::pair<std::string, std::string>& CollationMap();

 private:
  std::string Quote(const std::string& name) const;
  [[noreturn]] void Fail(const std::string& what) const;

  std::string where_;
  std::string schema_;
  pg_conn* conn_ = nullptr;
  bool reading_ = false;  // a query of Rows is still streaming
};

}  // namespace tras_host
