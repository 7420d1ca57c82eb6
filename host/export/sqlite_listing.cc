/*
 * Opens the file, then prepares, steps and finalizes the statements of the text one after another,
 * gathering their rows in a single string.
 */
#include "host/export/sqlite_listing.h"

#include <sqlite3.h>

#include "host/base/host_error.h"

namespace tras_host {

std::string SqliteListing(const std::string& file, const std::string& sql) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    // The message belongs to the connection, so it is copied before the close.
    std::string why = sqlite3_errmsg(db);
    sqlite3_close(db);
    ThrowDataError("cannot open the SQLite file " + file + ": " + why);
  }
  std::string text;
  const char* next = sql.c_str();
  while (*next != '\0') {
    sqlite3_stmt* st = nullptr;
    // SQLite moves next past the statement it compiled, which is what brings the loop to the end
    // of the text.
    if (sqlite3_prepare_v2(db, next, -1, &st, &next) != SQLITE_OK) {
      std::string why = sqlite3_errmsg(db);
      sqlite3_close(db);
      ThrowDataError("the query of " + file + " failed: " + why);
    }
    if (st == nullptr) continue;  // blanks or a comment
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
      for (int i = 0; i < sqlite3_column_count(st); ++i) {
        if (i > 0) text += '|';
        const unsigned char* v = sqlite3_column_text(st, i);
        if (v != nullptr) text.append(reinterpret_cast<const char*>(v), static_cast<std::size_t>(sqlite3_column_bytes(st, i)));
      }
      text += '\n';
    }
    sqlite3_finalize(st);
    // The row loop also ends on an error; rows gathered so far are then dropped with the throw.
    if (rc != SQLITE_DONE) {
      std::string why = sqlite3_errmsg(db);
      sqlite3_close(db);
      ThrowDataError("the query of " + file + " failed: " + why);
    }
  }
  sqlite3_close(db);
  return text;
}

}  // namespace tras_host
