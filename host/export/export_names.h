// The names an export gives: the file or PostgreSQL schema of each entity,
// from the entity's export name (the last part of its folder, lower-cased)
// and, where given, a template holding "{entity}" ("kowalski_{entity}",
// "out/kowalski_{entity}.sqlite"); and PostgreSQL identifiers of more than
// its 63 bytes, shortened the same way every time: the first bytes of the
// name (cut at a character's start) so that with "_" and the first 8 hex
// digits of the SHA-256 of the whole name it is 63 bytes or less
// ("archive_<long name>" becomes "archive_<long na>_1f2e3d4c").
#pragma once

#include <cstddef>
#include <string>

namespace tras_host {

// The bytes of a PostgreSQL identifier, at most.
constexpr std::size_t kPostgresNameBytes = 63;

// The last part of an entity's folder, lower-cased ("c:\fenn\dane\firma1"
// gives "firma1").
std::string EntityExportName(const std::string& folder);

// The export name of a folder of tables: the last part of its path,
// lower-cased, or where that is "." or ".." of its real folder's ("out/.."
// names the folder "out" is in); empty for the root.
std::string FolderExportName(const std::string& folder);

// Whether a name from the data can be a file name in the destination folder.
bool UsableFileName(const std::string& name);

// Whether text holds "{entity}", and text with each "{entity}" replaced by
// name.
bool IsNameTemplate(const std::string& text);
std::string ApplyNameTemplate(const std::string& text, const std::string& name);

// name as PostgreSQL holds it: unchanged up to kPostgresNameBytes bytes,
// else shortened as above.
std::string PostgresName(const std::string& name);

}  // namespace tras_host
