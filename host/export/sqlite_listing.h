// The rows of a query of a SQLite file as the sqlite3 shell lists them by
// default: one line per row, the columns separated by "|", NULL as nothing,
// numbers as SQLite writes them as text. The demo shows what an export
// wrote this way, beside the sqlite3 command that gives the same lines.
#pragma once

#include <string>

namespace tras_host {

// Runs every statement of sql on the file (opened read-only) and returns
// their rows. Throws a data error with SQLite's message when the file does
// not open or a statement fails.
std::string SqliteListing(const std::string& file, const std::string& sql);

}  // namespace tras_host
