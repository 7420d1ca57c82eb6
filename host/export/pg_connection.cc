/*
 * Opens a PostgreSQL connection with libpq's non-blocking calls and turns a failure into a data
 * error that carries the server's words and, where the cause is recognised, advice. PgConnect
 * starts the connection, WaitForConnection polls it to its end, and on failure ServerWords splits
 * the SQLSTATE from the message for ConnectionAdvice to choose by. Notices take another path:
 * libpq hands them to Receive, which queues their lines under a mutex until PassNotices gives them
 * to the diagnostics sink.
 */
#include "host/export/pg_connection.h"

#include <poll.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>

#include "host/base/diagnostics.h"
#include "host/base/host_error.h"
#include "host/base/shell_words.h"

namespace tras_host {
namespace {


bool IsCodeChar(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z'); }

// Where in line a verbose error's "SEVERITY:  XXXXX: " has its code, or npos.
std::size_t CodeAt(const std::string& line) {
  // In "FATAL:  3D000: ..." the separator is found at 5 and the code at 8. A separator not
  // followed by five code characters and ": " is passed over; the length test comes first because
  // compare throws when it starts past the end.
  for (std::size_t at = line.find(":  "); at != std::string::npos; at = line.find(":  ", at + 1)) {
    const std::size_t code = at + 3;
    if (code + 7 > line.size() || line.compare(code + 5, 2, ": ") != 0) continue;
    bool all = true;
    for (std::size_t i = code; i < code + 5; ++i) all = all && IsCodeChar(line[i]);
    if (all) return code;
  }
  return std::string::npos;
}

// The connection's connect_timeout in seconds (0: none), as libpq counts it.
int ConnectTimeout(PGconn* conn) {
  // The array belongs to the caller and ends at a null keyword; it is null when memory runs out,
  // which the loop takes as no timeout.
  PQconninfoOption* options = PQconninfo(conn);
  int seconds = 0;
  for (const PQconninfoOption* o = options; o != nullptr && o->keyword != nullptr; ++o) {
    if (std::strcmp(o->keyword, "connect_timeout") == 0 && o->val != nullptr) seconds = std::atoi(o->val);
  }
  PQconninfoFree(options);
  return seconds > 0 && seconds < 2 ? 2 : seconds;
}

std::string HostOf(PGconn* conn) {
  const char* host = PQhost(conn);
  const char* port = PQport(conn);
  return std::string(host != nullptr ? host : "") + ":" + (port != nullptr ? port : "");
}

// Drives a connection that PQconnectStart began until it is made or has
// failed; false also when a host does not answer within connect_timeout
// (*timed_out), which libpq's own wait would count per host.
bool WaitForConnection(PGconn* conn, bool* timed_out) {
  using Clock = std::chrono::steady_clock;
  const int timeout = ConnectTimeout(conn);
  std::string host = HostOf(conn);
  Clock::time_point deadline = Clock::now() + std::chrono::seconds(timeout);
  // libpq asks that the first wait be for writing, as if PQconnectPoll had just returned this
  // status.
  PostgresPollingStatusType status = PGRES_POLLING_WRITING;
  *timed_out = false;
  for (;;) {
    if (status == PGRES_POLLING_OK) return true;
    if (status == PGRES_POLLING_FAILED) return false;
    // libpq has moved on to another host of the list, which gets the whole timeout afresh.
    if (HostOf(conn) != host) {
      host = HostOf(conn);
      deadline = Clock::now() + std::chrono::seconds(timeout);
    }
    // The socket is asked for anew on each turn, since libpq may change it between polls.
    pollfd wait{PQsocket(conn), static_cast<short>(status == PGRES_POLLING_READING ? POLLIN : POLLOUT), 0};
    // poll ignores a negative descriptor, so without a timeout it would wait forever.
    if (wait.fd < 0) return false;
    int ms = -1;
    if (timeout > 0) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      ms = left > 0 ? static_cast<int>(left) : 0;
    }
    int ready = ::poll(&wait, 1, ms);
    // A signal only restarts the wait; the time left is worked out again from the deadline, so
    // signals do not lengthen it.
    if (ready < 0 && errno == EINTR) continue;
    if (ready == 0) {
      *timed_out = true;
      return false;
    }
    status = PQconnectPoll(conn);
  }
}

}  // namespace

std::string TrimmedMessage(const char* message) {
  std::string text = message != nullptr ? message : "";
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  return text;
}

// Drops the LOCATION lines and cuts the code out of the others, so "FATAL:  3D000: x" becomes
// "FATAL:  x". When several lines have a code the last one stays in *sqlstate; without a code it
// is left as it was.
std::string ServerWords(const std::string& verbose, std::string* sqlstate) {
  std::string words;
  std::size_t pos = 0;
  while (pos < verbose.size()) {
    std::size_t end = verbose.find('\n', pos);
    if (end == std::string::npos) end = verbose.size();
    std::string line = verbose.substr(pos, end - pos);
    pos = end + 1;
    if (line.rfind("LOCATION:  ", 0) == 0) continue;
    std::size_t code = CodeAt(line);
    if (code != std::string::npos) {
      *sqlstate = line.substr(code, 5);
      line.erase(code, 7);
    }
    if (!words.empty()) words += '\n';
    words += line;
  }
  while (!words.empty() && (words.back() == '\n' || words.back() == ' ')) words.pop_back();
  return words;
}

std::string ConnectionAdvice(const std::string& sqlstate, bool needed_password, bool used_password,
                             const std::string& database) {
  if (sqlstate == "3D000") {
    return "; make the database first (createdb " + ShellWord(database) +
           ", or CREATE DATABASE in psql, as a user who may create databases), or name one that exists";
  }
  if (needed_password) {
    return "; the server asks for a password and none was found: put it in ~/.pgpass (a line "
           "host:port:database:user:password, readable by you alone), in the file PGPASSFILE names, or in "
           "PGPASSWORD";
  }
  // 28P01 is a wrong password. Other codes of class 28 count only when a password was sent, since
  // 28000 also reports a host that pg_hba.conf does not admit.
  if (sqlstate == "28P01" || (used_password && sqlstate.rfind("28", 0) == 0)) {
    return "; the server refused the password: it comes from PGPASSWORD when that is set, else from ~/.pgpass "
           "or the file PGPASSFILE names; correct it there";
  }
  return "";
}

// The caller owns the connection returned and ends it with PQfinish; the failure paths here end it
// themselves. notices must outlive it, because libpq keeps the pointer for the receiver.
PGconn* PgConnect(const ExportDestination& dest, const std::string& where, PgNotices* notices) {
  PGconn* conn = PQconnectStart(dest.conninfo.c_str());
  if (conn == nullptr) ThrowDataError("cannot connect to " + where + ": out of memory");
  PQsetNoticeReceiver(conn, PgNotices::Receive, notices);
  // The server's words with their SQLSTATE, which tells what refused the
  // connection; the default words again once it is made.
  PQsetErrorVerbosity(conn, PQERRORS_VERBOSE);
  bool timed_out = false;
  if (PQstatus(conn) == CONNECTION_BAD || !WaitForConnection(conn, &timed_out)) {
    std::string sqlstate;
    // The message and the database name belong to the connection, so they are copied into strings
    // before PQfinish.
    std::string why = ServerWords(TrimmedMessage(PQerrorMessage(conn)), &sqlstate);
    // The time limit is kept here and not by libpq, whose message therefore does not mention it.
    if (timed_out) why += (why.empty() ? "" : "\n") + std::string("timeout expired");
    std::string advice = ConnectionAdvice(sqlstate, PQconnectionNeedsPassword(conn) != 0,
                                          PQconnectionUsedPassword(conn) != 0, PQdb(conn) ? PQdb(conn) : "");
    PQfinish(conn);
    ThrowDataError("cannot connect to " + where + ": " + why + advice);
  }
  PQsetErrorVerbosity(conn, PQERRORS_DEFAULT);
  if (PQsetClientEncoding(conn, "UTF8") != 0) {
    std::string why = TrimmedMessage(PQerrorMessage(conn));
    PQfinish(conn);
    ThrowDataError("the connection to " + where + " does not take UTF-8: " + why);
  }
  return conn;
}

void PgNotices::Receive(void* self, const PGresult* notice) {
  // The default words, whatever the connection's verbosity.
  char* text = PQresultVerboseErrorMessage(notice, PQERRORS_DEFAULT, PQSHOW_CONTEXT_ERRORS);
  std::string message = TrimmedMessage(text);
  PQfreemem(text);
  auto* notices = static_cast<PgNotices*>(self);
  std::lock_guard<std::mutex> lock(notices->mutex_);
  std::size_t pos = 0;
  // With <= an empty message still queues one empty line; after the last line pos is size + 1,
  // which ends the loop.
  while (pos <= message.size()) {
    std::size_t end = message.find('\n', pos);
    if (end == std::string::npos) end = message.size();
    notices->lines_.push_back(message.substr(pos, end - pos));
    pos = end + 1;
  }
}

void PgNotices::PassNotices() {
  std::vector<std::string> lines;
  {
    // The lines are taken out under the lock and passed on without it, so a slow sink does not
    // hold up Receive on another thread.
    std::lock_guard<std::mutex> lock(mutex_);
    lines.swap(lines_);
  }
  for (const std::string& line : lines) CurrentDiagnostics().Message(line);
}

}  // namespace tras_host
