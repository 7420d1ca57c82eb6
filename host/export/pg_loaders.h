// PgLoaders: the rows of a table sent to PostgreSQL over several
// connections at once. One server connection takes a binary COPY at about
// the speed its backend can store it; several, each with its own COPY into
// the same table, store slices of the rows side by side. The caller hands
// in chunks of whole rows in binary COPY form (without the header and the
// trailer, which each connection's COPY gets of its own); chunk k goes to
// connection k mod N, each with a short queue of its own, so memory stays at
// a few chunks a connection.
//
// Every COPY runs in a transaction of its own connection, committed when
// the table ends: the loaders write into tables that no reader sees yet (a
// staging schema, postgres_sink.h), so that the export stays atomic.
// Threads: StartTable, Send, EndTable and Abort are called from one thread
// at a time (the sink's callers hand the rows from the formatting thread
// and end the table from the engine's, never at once).
#pragma once

#include <libpq-fe.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tras_host {

class PgLoaders {
 public:
  // Takes the connections (connected, in UTF-8, no transaction open),
  // which it finishes when it goes. where names the destination in
  // messages.
  PgLoaders(std::vector<PGconn*> connections, std::string where);
  ~PgLoaders();
  PgLoaders(const PgLoaders&) = delete;
  PgLoaders& operator=(const PgLoaders&) = delete;

  std::size_t size() const;

  // The table the next chunks belong to: its quoted name (schema.table) and
  // its name as messages say it. A connection starts its COPY when its
  // first chunk comes.
  void StartTable(const std::string& quoted_table, const std::string& table);
  // A chunk of whole rows. Blocks while the connection's queue is full.
  // Throws a data error when a connection failed (the first failure, with
  // the server's words). row_goes_on: the chunk ends inside a row (a large
  // value goes in pieces), so the next chunk goes to the same connection.
  void Send(std::string chunk, bool row_goes_on = false);
  // Ends every COPY of the table and returns the rows the server stored,
  // as the COPYs count them. Throws a data error when one failed; the rows
  // of the others are then in the table and the caller drops it.
  std::uint64_t EndTable();
  // Ends every COPY under way with an error: the server keeps none of
  // their rows. Never throws.
  void Abort();

 private:
  struct Loader;
  std::vector<std::unique_ptr<Loader>> loaders_;
  std::string where_;
  std::size_t next_ = 0;
};

}  // namespace tras_host
