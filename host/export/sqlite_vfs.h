// The files of an export's SQLite database, written through afx::fs: a VFS
// of SQLite's whose files are the Env's WritableFiles, so that everything
// the export writes goes through the one place where the program meets the
// file system, and a test can fail it there (a full disk, a failing disk).
// What is not a file's reading or writing (full path names, randomness,
// time, sleeping) is the system's default VFS's. The files have no locks:
// each is a new file of the export's own, which no other program opens.
#pragma once

#include <string>

struct sqlite3;

namespace tras_host {

// The name to open a database with (sqlite3_open_v2's zVfs). Registers the
// VFS on the first call, not as the default one, which SQLite must be free
// to start: any sqlite3_config comes before.
const char* EnvVfsName();

// The system's words for the last failed read or write of db's main file
// ("No space left on device"), when db was opened through the VFS and one
// failed; else empty.
std::string LastFileError(sqlite3* db);

}  // namespace tras_host
