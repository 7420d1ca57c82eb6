/*
 * Reads back what an export wrote to SQLite or PostgreSQL and gives both in one form, so rows can
 * be compared as plain strings. A cell is "null" or a value tagged "i:", "r:", "t:" or "b:" for
 * integer, real, text or bytes. The public functions open their own short-lived connection through
 * Pg or Lite, run a query, and let PgRows or LiteRows build the cells. PgConnection supplies the
 * server settings from the environment, and FreshSchema clears a schema name for a test to use.
 */
#include "tests/export/target_reader.h"

#include <libpq-fe.h>
#include <sqlite3.h>

#include <charconv>
#include <functional>
#include <cstdlib>
#include <memory>
#include <stdexcept>

namespace export_testing {
namespace {

const char* const kHex = "0123456789abcdef";

std::string Hex(const unsigned char* data, std::size_t n) {
  std::string text;
  for (std::size_t i = 0; i < n; ++i) {
    text.push_back(kHex[data[i] >> 4]);
    text.push_back(kHex[data[i] & 15]);
  }
  return text;
}

// Owns one server connection. A constructor that throws never reaches the destructor, so the
// failure path closes the connection itself, after copying the error text that belongs to it.
struct Pg {
  PGconn* conn;
  Pg() : conn(PQconnectdb(PgConnection().c_str())) {
    if (PQstatus(conn) != CONNECTION_OK) {
      std::string why = PQerrorMessage(conn);
      PQfinish(conn);
      throw std::runtime_error("cannot connect to the test server: " + why);
    }
    PQsetClientEncoding(conn, "UTF8");
    // Drops server notices, such as the one DROP SCHEMA IF EXISTS raises for an absent schema,
    // which libpq would otherwise print to stderr.
    PQsetNoticeProcessor(conn, [](void*, const char*) {}, nullptr);
  }
  ~Pg() { PQfinish(conn); }
};

using Result = std::unique_ptr<PGresult, void (*)(PGresult*)>;

// Accepts both row-returning queries and commands, and throws for any other status. The returned
// pointer clears the result when it goes out of scope.
Result Exec(Pg& pg, const std::string& sql) {
  Result r(PQexec(pg.conn, sql.c_str()), PQclear);
  ExecStatusType s = PQresultStatus(r.get());
  if (s != PGRES_TUPLES_OK && s != PGRES_COMMAND_OK) {
    throw std::runtime_error("query failed: " + sql + ": " + PQresultErrorMessage(r.get()));
  }
  return r;
}

// Returns the name with its surrounding double quotes. Escaping needs the connection because it
// depends on the client encoding.
std::string Quote(Pg& pg, const std::string& name) {
  char* q = PQescapeIdentifier(pg.conn, name.data(), name.size());
  std::string text(q);
  PQfreemem(q);
  return text;
}

// Values arrive as text, so the column's type OID picks the tag.
std::string PgCell(const PGresult* r, int row, int col) {
  if (PQgetisnull(r, row, col)) return "null";
  std::string v = PQgetvalue(r, row, col);
  switch (PQftype(r, col)) {
    case 20:  // int8
    case 23:  // int4
    case 21:  // int2
      return "i:" + v;
    case 1700:  // numeric
      // Going through a double removes the trailing zeros of the column's scale: "12.50" becomes
      // "r:12.5", the same cell a SQLite REAL gives.
      return "r:" + NumberText(std::strtod(v.c_str(), nullptr));
    case 16:  // bool
      return v == "t" ? "i:1" : "i:0";
    case 17:  // bytea, as \x hex
      return "b:" + v.substr(2);
    default:
      return "t:" + v;
  }
}

Rows PgRows(const PGresult* r) {
  Rows rows;
  for (int i = 0; i < PQntuples(r); ++i) {
    std::vector<std::string> row;
    for (int j = 0; j < PQnfields(r); ++j) row.push_back(PgCell(r, i, j));
    rows.push_back(row);
  }
  return rows;
}

struct Lite {
  sqlite3* db = nullptr;
  // Opening read-only without the create flag makes a missing file an error instead of a new empty
  // database. SQLite can hand back a handle even when opening fails, so it is closed before the
  // throw.
  explicit Lite(const std::string& file) {
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
      std::string why = sqlite3_errmsg(db);
      sqlite3_close(db);
      throw std::runtime_error("cannot open " + file + ": " + why);
    }
  }
  ~Lite() { sqlite3_close(db); }
};

std::string LiteQuote(const std::string& name) {
  // The %w format doubles any double quote inside the name, so a"b becomes "a""b".
  char* q = sqlite3_mprintf("\"%w\"", name.c_str());
  std::string text(q);
  sqlite3_free(q);
  return text;
}

// Tags each cell by the storage class of the value itself, not by the column's declared type, so
// one column can yield different tags. Column names are collected before the first step and are
// therefore filled even when there are no rows.
Rows LiteRows(Lite& lite, const std::string& sql, std::vector<std::string>* names = nullptr) {
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(lite.db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
    throw std::runtime_error("query failed: " + sql + ": " + sqlite3_errmsg(lite.db));
  }
  Rows rows;
  if (names != nullptr) {
    for (int j = 0; j < sqlite3_column_count(st); ++j) names->push_back(sqlite3_column_name(st, j));
  }
  while (sqlite3_step(st) == SQLITE_ROW) {
    std::vector<std::string> row;
    for (int j = 0; j < sqlite3_column_count(st); ++j) {
      switch (sqlite3_column_type(st, j)) {
        case SQLITE_NULL: row.push_back("null"); break;
        case SQLITE_INTEGER: row.push_back("i:" + std::to_string(sqlite3_column_int64(st, j))); break;
        case SQLITE_FLOAT: row.push_back("r:" + NumberText(sqlite3_column_double(st, j))); break;
        case SQLITE_TEXT:
          // Passing the byte count keeps text that contains a zero byte whole.
          row.push_back("t:" + std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, j)),
                                           static_cast<std::size_t>(sqlite3_column_bytes(st, j))));
          break;
        default:
          // Only blobs are left here. An empty blob may come back as a null pointer with length 0,
          // which Hex never reads, giving "b:".
          row.push_back("b:" + Hex(static_cast<const unsigned char*>(sqlite3_column_blob(st, j)),
                                   static_cast<std::size_t>(sqlite3_column_bytes(st, j))));
      }
    }
    rows.push_back(row);
  }
  sqlite3_finalize(st);
  return rows;
}

}  // namespace

// Writes the shortest text that reads back as the same double, independent of locale, so 0.1 gives
// "0.1". Expected cells and cells from both databases use it, so equal doubles give equal text.
std::string NumberText(double value) {
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, value);
  return std::string(buf, r.ptr);
}

std::string PgConnection() {
  const char* conn = std::getenv("TRAS_TEST_PG");
  if (conn == nullptr || *conn == '\0') {
    throw std::runtime_error("TRAS_TEST_PG is not set: run the tests through ctest, which starts the test server");
  }
  return conn;
}

// Returns a schema name made from the hint, after dropping any schema of that name with its
// contents; the schema is not created here. "Export/Run 1" gives "t_export_run_1".
std::string FreshSchema(const std::string& hint) {
  // PostgreSQL keeps 63 bytes of a name: a long hint is cut and its hash added.
  std::string name = "t_";
  for (char c : hint) name.push_back(std::isalnum(static_cast<unsigned char>(c)) ? static_cast<char>(std::tolower(c)) : '_');
  // The hash is taken from the whole name before the cut, so long hints that share their first
  // characters still differ. The result has at most 40 + 1 + 10 = 51 characters.
  if (name.size() > 50) name = name.substr(0, 40) + "_" + std::to_string(std::hash<std::string>()(name) % 1000000007);
  Pg pg;
  Exec(pg, "DROP SCHEMA IF EXISTS " + Quote(pg, name) + " CASCADE");
  return name;
}

Rows PgQuery(const std::string& sql) {
  Pg pg;
  // The temporary result lives until the end of the full expression, so PgRows has copied every
  // cell before it is cleared.
  return PgRows(Exec(pg, sql).get());
}

Rows SqliteQuery(const std::string& file, const std::string& sql) {
  Lite lite(file);
  return LiteRows(lite, sql);
}

TargetTable SqliteTable(const std::string& file, const std::string& table) {
  Lite lite(file);
  TargetTable t;
  // In each table_info row, column 1 is the name and column 2 the declared type; substr(2) strips
  // the "t:" tag. An unknown table gives no rows here, and the SELECT below then throws.
  for (const auto& row : LiteRows(lite, "PRAGMA table_info(" + LiteQuote(table) + ")")) {
    t.columns.push_back(row[1].substr(2));
    t.types.push_back(row[2].substr(2));
  }
  bool recno = false;
  for (const std::string& c : t.columns) recno = recno || c == "_recno";
  // Sorting makes the row order repeatable: by _recno when the table has it, otherwise by the
  // first column.
  t.rows = LiteRows(lite, "SELECT * FROM " + LiteQuote(table) + " ORDER BY " + (recno ? "_recno" : "1"));
  return t;
}

TargetTable PgTable(const std::string& schema, const std::string& table) {
  Pg pg;
  TargetTable t;
  std::string qualified = Quote(pg, schema) + "." + Quote(pg, table);
  // The cast to regclass parses its text as an identifier, so the quoted name is passed as the
  // value. An unknown table makes the query fail.
  const char* values[1] = {qualified.c_str()};
  Result types(PQexecParams(pg.conn,
                            "SELECT attname, format_type(atttypid, atttypmod) FROM pg_attribute "
                            "WHERE attrelid = $1::regclass AND attnum > 0 AND NOT attisdropped ORDER BY attnum",
                            1, nullptr, values, nullptr, nullptr, 0),
               PQclear);
  if (PQresultStatus(types.get()) != PGRES_TUPLES_OK) {
    throw std::runtime_error("no table " + qualified + ": " + PQresultErrorMessage(types.get()));
  }
  for (int i = 0; i < PQntuples(types.get()); ++i) {
    t.columns.push_back(PQgetvalue(types.get(), i, 0));
    t.types.push_back(PQgetvalue(types.get(), i, 1));
  }
  bool recno = false;
  for (const std::string& c : t.columns) recno = recno || c == "_recno";
  t.rows = PgRows(Exec(pg, "SELECT * FROM " + qualified + " ORDER BY " + (recno ? "_recno" : "1")).get());
  return t;
}

bool PgSchemaExists(const std::string& schema) {
  Pg pg;
  // The bare name is passed unquoted because it is compared as a string with the catalog's stored
  // name.
  const char* values[1] = {schema.c_str()};
  Result r(PQexecParams(pg.conn, "SELECT 1 FROM pg_namespace WHERE nspname = $1", 1, nullptr, values, nullptr,
                        nullptr, 0),
           PQclear);
  return PQntuples(r.get()) > 0;
}

std::vector<std::string> SqliteTables(const std::string& file) {
  std::vector<std::string> names;
  for (const auto& row : SqliteQuery(file, "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name")) {
    names.push_back(row[0].substr(2));
  }
  return names;
}

}  // namespace export_testing
