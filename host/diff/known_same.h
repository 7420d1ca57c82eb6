// Whether two tables are known to hold the same rows without reading their
// rows, from what each side tells of its content (SideTable):
//   - two exports by their checksums (the same rows give the same checksum,
//     in SQLite and PostgreSQL alike);
//   - an export and an installation by the files the export read: the same
//     relative files, each of the size and SHA-256 recorded in tras_export,
//     read with the same options (code pages, salvage, deleted rows);
//   - two installations by their files, byte for byte.
// Anything less (an older export without checksums or record, a file that
// cannot be read) is not known: the rows are compared.
#pragma once

#include <string>
#include <vector>

#include "host/diff/diff_side.h"

namespace tras_host {

// How the two are known to be the same ("checksums", "source files",
// "files"), or null when they are not.
const char* KnownSame(const SideTable& a, const SideTable& b);

// The files of tras_export's source_files ([{"file":..., "size":..., "sha256":...}, ...]);
// empty when the text is no such list.
std::vector<SideFile> RecordedFiles(const std::string& json);

// The SHA-256 of a file's bytes as 64 hex digits; empty when it cannot be read.
std::string FileSha256(const std::string& path);

}  // namespace tras_host
