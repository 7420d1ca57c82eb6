// ExportDestination: where `tras export` writes, as the command line names
// it. A SQLite file ("out.sqlite", "sqlite:PATH") or a PostgreSQL
// connection (a "postgresql://" or "postgres://" URI, or a libpq
// "key=value" connection string). The password of a PostgreSQL connection
// comes from libpq's own sources (PGPASSWORD, ~/.pgpass, the file PGPASSFILE
// names); one written into the connection on the command line is refused,
// since the command line is visible to every user of the machine.
#pragma once

#include <string>

namespace tras_host {

struct ExportDestination {
  enum class Kind { kSqlite, kPostgres };
  Kind kind = Kind::kSqlite;
  std::string path;      // kSqlite: the file (or, for several entities, the folder)
  std::string conninfo;  // kPostgres: the connection as given
};

// Reads DEST. Throws a usage error for an empty destination, a connection
// that libpq cannot parse (without repeating it: it may hold secrets), and
// a connection that carries a password.
ExportDestination ParseDestination(const std::string& text);

// What messages show of a destination: the SQLite path, or the PostgreSQL
// connection with nothing that could be secret ("PostgreSQL database NAME
// on HOST").
std::string DescribeDestination(const ExportDestination& dest);

}  // namespace tras_host
