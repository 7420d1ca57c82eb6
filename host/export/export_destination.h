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

// What the path of a SQLite destination names, looked at without following
// a last symbolic link: nothing yet, or a regular file, which --replace
// replaces.
enum class FileDestination { kMissing, kFile };

// Throws a usage error, saying what it is, when path names anything else: a
// folder, a symbolic link (to anything or to nothing), a device, a FIFO, a
// socket. The export writes beside it and renames its file over it in the
// end, which would replace the link or the device itself. A path that cannot
// be looked at (a folder on the way refuses access) counts as missing: the
// export's own file beside it then says why it cannot be made.
FileDestination CheckFileDestination(const std::string& path);

// What messages show of a destination: the SQLite path, or the PostgreSQL
// connection with nothing that could be secret ("PostgreSQL database NAME
// on HOST").
std::string DescribeDestination(const ExportDestination& dest);

}  // namespace tras_host
