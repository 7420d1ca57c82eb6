/*
 * Sorts the DEST text into a SQLite path or a PostgreSQL connection, checks what a SQLite path
 * names on disk, and words a destination for messages. ParseDestination tries the sqlite: prefix
 * first, then the look of a connection, and takes what is left as a path. Connections go through
 * libpq's own parser, once to look for passwords and again in DescribeDestination to pick out the
 * names it shows. Bad input ends in a usage error.
 */
#include "host/export/export_destination.h"

#include <libpq-fe.h>

#include <memory>

#include "host/base/host_error.h"
#include "platform/afx/file_system.h"

namespace tras_host {
namespace {

bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

bool LooksLikeConnection(const std::string& text) {
  if (StartsWith(text, "postgresql://") || StartsWith(text, "postgres://")) return true;
  // A key=value connection string: its first word is a known key followed by '='.
  std::size_t eq = text.find('=');
  if (eq == std::string::npos) return false;
  std::string key = text.substr(0, eq);
  while (!key.empty() && key.back() == ' ') key.pop_back();
  // Only a known key makes a connection: "out=1.sqlite" has the key "out" and stays a path, while
  // "host = db" matches once the blank before '=' is trimmed.
  for (const char* k : {"host", "hostaddr", "port", "dbname", "user", "service", "sslmode", "options",
                        "application_name", "connect_timeout", "password", "passfile", "target_session_attrs"}) {
    if (key == k) return true;
  }
  return false;
}

using Options = std::unique_ptr<PQconninfoOption, void (*)(PQconninfoOption*)>;

// The returned pointer owns libpq's option array and frees it with PQconninfoFree. The parser
// fills in only what the text itself gives, so a password set in PGPASSWORD does not show up here.
Options ParseConnection(const std::string& text) {
  char* error = nullptr;
  PQconninfoOption* options = PQconninfoParse(text.c_str(), &error);
  if (options == nullptr) {
    // The message is copied before it is freed; libpq leaves it null when memory runs out.
    std::string why = error != nullptr ? error : "out of memory";
    PQfreemem(error);
    while (!why.empty() && (why.back() == '\n' || why.back() == ' ')) why.pop_back();
    ThrowUsage("the PostgreSQL connection given as DEST cannot be read (" + why +
               "): write a postgresql://USER@HOST/DATABASE URI or a connection string such as 'host=HOST dbname=DATABASE'");
  }
  return Options(options, PQconninfoFree);
}

// The array ends at a null keyword. An option that is absent and one that is set to nothing both
// give "", and the result is a copy that outlives the array.
std::string OptionValue(const PQconninfoOption* options, const char* key) {
  for (const PQconninfoOption* o = options; o->keyword != nullptr; ++o) {
    if (std::string(o->keyword) == key && o->val != nullptr) return o->val;
  }
  return "";
}

}  // namespace

ExportDestination ParseDestination(const std::string& text) {
  ExportDestination dest;
  if (text.empty()) ThrowUsage("DEST is empty: name a SQLite file (out.sqlite) or a PostgreSQL connection (postgresql://HOST/DATABASE)");
  if (StartsWith(text, "sqlite:")) {
    // The prefix is 7 characters long. It wins over the connection test, so "sqlite:host=a" names
    // the file "host=a".
    dest.path = text.substr(7);
    if (dest.path.empty()) ThrowUsage("sqlite: needs the path of the file: sqlite:PATH");
    return dest;
  }
  if (!LooksLikeConnection(text)) {
    dest.path = text;
    return dest;
  }
  Options options = ParseConnection(text);
  // sslpassword unlocks the client's key: as secret as the password.
  if (!OptionValue(options.get(), "password").empty() || !OptionValue(options.get(), "sslpassword").empty()) {
    ThrowUsage("the PostgreSQL connection given as DEST holds a password, which every user of this machine can "
               "see on the command line: leave it out and put it in ~/.pgpass, in the file PGPASSFILE names, or "
               "in PGPASSWORD");
  }
  dest.kind = ExportDestination::Kind::kPostgres;
  dest.conninfo = text;
  return dest;
}

FileDestination CheckFileDestination(const std::string& path) {
  afx::fs::Env* env = afx::fs::CurrentEnv();
  afx::fs::EntryKind kind = afx::fs::EntryKind::kMissing;
  if (!env->Inspect(path, &kind, nullptr)) return FileDestination::kMissing;
  // The refusing cases have no break or return, so they rely on ThrowUsage never returning.
  switch (kind) {
    case afx::fs::EntryKind::kMissing: return FileDestination::kMissing;
    case afx::fs::EntryKind::kFile: return FileDestination::kFile;
    case afx::fs::EntryKind::kFolder: ThrowUsage(path + " is a folder: name the SQLite file to write");
    case afx::fs::EntryKind::kSymlink: {
      bool is_directory = false;
      // Stat's answer changes only the wording; a link is refused either way.
      const bool names_something = env->Stat(path, &is_directory, nullptr);
      ThrowUsage(path + " is a symbolic link" + (names_something ? "" : " to nothing (a dangling link)") +
                 ", which the export would replace by its file: name the SQLite file itself, without a link");
    }
    default:
      ThrowUsage(path + " is " + afx::fs::DescribeEntryKind(kind) +
                 ", not a regular file: name the SQLite file to write (the export replaces only a file)");
  }
}

std::string DescribeDestination(const ExportDestination& dest) {
  if (dest.kind == ExportDestination::Kind::kSqlite) return dest.path;
  Options options = ParseConnection(dest.conninfo);
  std::string db = OptionValue(options.get(), "dbname");
  std::string host = OptionValue(options.get(), "host");
  // Built up only from the database and host, so "host=db1 dbname=books user=u" reads "the
  // PostgreSQL database books on db1"; with neither given, the bare phrase stays.
  std::string text = "the PostgreSQL database";
  if (!db.empty()) text += " " + db;
  if (!host.empty()) text += " on " + host;
  return text;
}

}  // namespace tras_host
