// Reading back what an export wrote, through the databases' own client
// libraries: every cell as a typed text that compares across both targets —
// "null", "i:<integer>", "r:<number>", "t:<text>", "b:<hex bytes>" — and the
// declared type of each column.
#pragma once

#include <string>
#include <vector>

namespace export_testing {

using Rows = std::vector<std::vector<std::string>>;

struct TargetTable {
  std::vector<std::string> columns;
  std::vector<std::string> types;  // as declared: "INTEGER", "numeric(12,2)", ...
  Rows rows;
};

// The connection of the throwaway test server (TRAS_TEST_PG, set by the
// test fixture); the test fails when there is none.
std::string PgConnection();

// A new schema name for one test ("t_<suite>_<name>", lower case), not in
// use on the server (dropped first).
std::string FreshSchema(const std::string& hint);

// The rows of a query, typed as above. SQLite cells carry their storage
// class; PostgreSQL cells the class of their column's type (bigint: i,
// numeric: r, boolean: i 0/1, bytea: b, others: t). Throws
// std::runtime_error with the database's message on failure.
Rows SqliteQuery(const std::string& file, const std::string& sql);
Rows PgQuery(const std::string& sql);

// A whole table ordered by _recno (or by its first column when it has none).
TargetTable SqliteTable(const std::string& file, const std::string& table);
TargetTable PgTable(const std::string& schema, const std::string& table);

// Whether the schema exists; the tables of a SQLite file.
bool PgSchemaExists(const std::string& schema);
std::vector<std::string> SqliteTables(const std::string& file);

// The shortest text of a double, as cells show numbers.
std::string NumberText(double value);

}  // namespace export_testing
