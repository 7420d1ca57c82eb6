// Connecting to the PostgreSQL destination of an export: a libpq connection
// in UTF-8 whose server notices (NOTICE, WARNING: "drop cascades to 5 other
// objects") are kept in a PgNotices as they come and handed to the
// diagnostics sink, a line of the server's text a message, like every other
// text from outside; libpq never prints them itself. A connection that fails
// says what to do about its cause, told by the server's SQLSTATE and by
// libpq's own account of the password: a database that does not exist how
// to make it, a password that is missing or refused where passwords come
// from.
#pragma once

#include <libpq-fe.h>

#include <mutex>
#include <string>
#include <vector>

#include "host/export/export_destination.h"

namespace tras_host {

// The notices of one export's connections, kept from whatever thread they
// arrive on (a loader's, during its COPY) until PassNotices.
class PgNotices {
 public:
  PgNotices() = default;
  PgNotices(const PgNotices&) = delete;
  PgNotices& operator=(const PgNotices&) = delete;

  // Hands the notices kept so far to the diagnostics sink; called on the
  // thread that drives the library.
  void PassNotices();
  // libpq's notice receiver; self is the PgNotices.
  static void Receive(void* self, const PGresult* notice);

 private:
  std::mutex mutex_;
  std::vector<std::string> lines_;  // under mutex_
};

// Connects, with the notices going to *notices (which must outlive the
// connection); the caller finishes the connection. where names the
// destination in messages (without its connection text, which may hold
// secrets). Throws a data error when the connection fails or does not take
// UTF-8. connect_timeout bounds the wait for each host; one that does not
// answer in time ends the attempt (libpq's own wait would go on to the next
// host).
// A message of libpq or the server without the line break and blanks it
// ends in ("" for none).
std::string TrimmedMessage(const char* message);

PGconn* PgConnect(const ExportDestination& dest, const std::string& where, PgNotices* notices);

// The advice fitted to a failed connection's cause, as "; ..." to append to
// libpq's own words, or "" when none fits; sqlstate is the server's code
// ("" when the server did not answer). For tests.
std::string ConnectionAdvice(const std::string& sqlstate, bool needed_password, bool used_password,
                             const std::string& database);

// libpq's account of a failed connection, made with verbose errors, as the
// default one reads: the SQLSTATE taken out of each line that has one into
// *sqlstate (the last one found), the LOCATION lines left out. For tests.
std::string ServerWords(const std::string& verbose, std::string* sqlstate);

}  // namespace tras_host
