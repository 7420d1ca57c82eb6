// PgConnection: a libpq connection to the PostgreSQL destination of an
// export, in UTF-8. The server's notices (NOTICE, WARNING: "drop cascades
// to 5 other objects") are kept as they come and handed to the diagnostics
// sink, a line of the server's text a message, like every other text from
// outside; libpq never prints them itself. A connection that fails says
// what to do about its cause, told by the server's SQLSTATE and libpq's own
// account of the password: a database that does not exist how to make it,
// a password that is missing or refused where passwords come from.
#pragma once

#include <libpq-fe.h>

#include <mutex>
#include <string>
#include <vector>

#include "host/export/export_destination.h"

namespace tras_host {

class PgConnection {
 public:
  // Connects; where names the destination in messages (without its
  // connection text, which may hold secrets). Throws a data error when the
  // connection fails or does not take UTF-8. connect_timeout holds for the
  // whole of the connection, whatever hosts it names.
  PgConnection(const ExportDestination& dest, const std::string& where);
  // Hands on the notices not handed on yet; ends the connection.
  ~PgConnection();
  PgConnection(const PgConnection&) = delete;
  PgConnection& operator=(const PgConnection&) = delete;

  PGconn* get() const { return conn_; }

  // Hands the notices that arrived so far to the diagnostics sink. Called on
  // the thread that drives the library after each exchange with the server;
  // a notice that arrives on another thread (during the rows of a COPY)
  // waits for the next call.
  void PassNotices();

 private:
  static void Receive(void* self, const PGresult* notice);

  PGconn* conn_ = nullptr;
  std::mutex mutex_;
  std::vector<std::string> notices_;  // lines, under mutex_
};

// The advice fitted to a failed connection's cause, as "; ..." to append to
// libpq's own words; sqlstate is the server's code ("" when the server did
// not answer). For tests.
std::string ConnectionAdvice(const std::string& sqlstate, bool needed_password, bool used_password,
                             const std::string& database);

// libpq's account of a failed connection, made with verbose errors, as the
// default ones read: the SQLSTATE taken out of each line that has one into
// *sqlstate (the last one found), the LOCATION lines left out. For tests.
std::string ServerWords(const std::string& verbose, std::string* sqlstate);

}  // namespace tras_host
