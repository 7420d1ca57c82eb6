/*
 * Builds the texts by which an export describes its options, source files and folder, and reads a
 * recorded row back. SameExport compares these texts as plain strings, so their key order, sorting
 * and time format are part of the comparison: change one and an export recorded before no longer
 * matches. RecordFromColumns maps column names to fields for whoever has read a row;
 * ReadSqliteRecord does so straight from a file.
 */
#include "host/export/export_record.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "host/base/visible_text.h"
#include "host/export/sha256.h"
#include "platform/afx/file_system.h"
#include "platform/dao/dao_engine.h"

namespace tras_host {
namespace {

// A JSON string of text, its stray bytes written visibly first (\xff) so
// that the result is valid UTF-8.
std::string JsonString(const std::string& text) {
  std::string visible = VisibleText(text);
  std::string out = "\"";
  for (char c : visible) {
    // This has to follow VisibleText: the backslash it writes for a stray byte is doubled here, so
    // \xff goes out as \\xff, because \x is no JSON escape.
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

std::string Salvage(dao::Salvage s) { return s == dao::Salvage::kNull ? "\"null\"" : "\"stop\""; }

// fraction must be in the unit that digits implies, as it is padded with zeros to that width: 7
// with 3 digits gives ".007", 7 with 9 digits gives ".000000007".
std::string TimeText(std::int64_t seconds, long fraction, int digits) {
  std::time_t t = static_cast<std::time_t>(seconds);
  std::tm tm {};
  gmtime_r(&t, &tm);
  char text[64];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%0*ldZ", tm.tm_year + 1900, tm.tm_mon + 1,
                tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, digits, fraction);
  return text;
}

// The SHA-256 of a file's bytes, read through the file layer; empty when it
// cannot be read.
std::string FileSha256(const std::string& path) {
  afx::fs::Error error;
  std::unique_ptr<afx::fs::ReadableFile> file = afx::fs::CurrentEnv()->OpenRead(path, &error);
  if (!file) return "";
  Sha256 sha;
  std::vector<char> buffer(1 << 20);
  std::string why;
  // A read may return less than the buffer holds, so the offset moves by what arrived, until 0
  // marks the end. A failure midway gives the empty text, not the hash of a part.
  for (std::uint64_t at = 0;;) {
    std::int64_t n = file->ReadAt(at, buffer.data(), buffer.size(), &why);
    if (n < 0) return "";
    if (n == 0) break;
    sha.Update(buffer.data(), static_cast<std::size_t>(n));
    at += static_cast<std::uint64_t>(n);
  }
  return sha.HexDigest();
}

std::string FileEntry(const std::string& relative, const std::string& real) {
  struct stat info {};
  // These defaults are JSON nulls for a file that stat cannot find, which is why mtime brings its
  // own quotes and the entry adds none.
  std::string size = "null", mtime = "null";
  if (::stat(real.c_str(), &info) == 0) {
    size = std::to_string(static_cast<long long>(info.st_size));
    mtime = "\"" + TimeText(info.st_mtim.tv_sec, info.st_mtim.tv_nsec, 9) + "\"";
  }
  return "{\"file\":" + JsonString(relative) + ",\"size\":" + size + ",\"mtime\":" + mtime + ",\"sha256\":\"" +
         FileSha256(real) + "\"}";
}

}  // namespace

std::string ExportOptionsText(bool with_deleted, std::optional<bool> recursive) {
  const dao::EngineSettings& e = dao::Engine();
  std::string code_page = e.default_code_page == dao::kAutoCodePage ? "\"auto\"" : std::to_string(e.default_code_page);
  std::string forced = e.force_code_page == 0 ? "null" : std::to_string(e.force_code_page);
  return "{\"code_page\":" + code_page + ",\"force_code_page\":" + forced +
         ",\"deleted\":" + (with_deleted ? "true" : "false") + ",\"bad_values\":" + Salvage(e.bad_values) +
         ",\"missing_memo\":" + Salvage(e.missing_memo) +
         (recursive ? std::string(",\"recursive\":") + (*recursive ? "true" : "false") : std::string()) + "}";
}

std::string SourceFilesText(const std::vector<PlannedTable>& tables) {
  std::vector<std::pair<std::string, std::string>> files;
  for (const PlannedTable& t : tables) files.insert(files.end(), t.files.begin(), t.files.end());
  // Sorting makes the text independent of the order of the tables and puts equal pairs side by
  // side, where unique can drop them; a file listed by two tables is then hashed once.
  std::sort(files.begin(), files.end());
  files.erase(std::unique(files.begin(), files.end()), files.end());
  std::string text = "[";
  for (const auto& [relative, real] : files) {
    // A length above 1 means that an entry already follows the bracket; with no files the result
    // is "[]".
    if (text.size() > 1) text += ",";
    text += FileEntry(relative, real);
  }
  return text + "]";
}

std::string InstallPath(const std::string& install) {
  auto real = afx::fs::Resolve(install);
  std::string path = real ? real->path : install;
  // Given a null buffer, realpath allocates the result, so it is copied and freed below. When it
  // fails, the path found so far is returned.
  char* absolute = ::realpath(path.c_str(), nullptr);
  if (absolute == nullptr) return path;
  std::string text = absolute;
  std::free(absolute);
  return text;
}

std::string UtcNow() {
  auto now = std::chrono::system_clock::now().time_since_epoch();
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now).count();
  // Splits the milliseconds into whole seconds and the rest: 5123 gives 5 and 123, printed as
  // ".123".
  return TimeText(ms / 1000, static_cast<long>(ms % 1000), 3);
}

bool SameExport(const ExportRecord& found, const ExportRecord& now) {
  // install, as typed, is not compared, only its resolved path, so another spelling of the same
  // folder still matches. program, name and the times do not count either.
  return found.whole && found.source == now.source && found.install_path == now.install_path &&
         found.entity == now.entity && found.options == now.options && found.source_files == now.source_files;
}

// Unknown names are ignored and absent ones keep their defaults, so a row without whole counts as
// not whole.
ExportRecord RecordFromColumns(const std::vector<std::pair<std::string, std::string>>& columns) {
  ExportRecord r;
  for (const auto& [name, value] : columns) {
    if (name == "program") r.program = value;
    if (name == "source") r.source = value;
    if (name == "install") r.install = value;
    if (name == "install_path") r.install_path = value;
    if (name == "entity") r.entity = value;
    if (name == "export_name") r.name = value;
    if (name == "options") r.options = value;
    if (name == "started") r.started = value;
    if (name == "ended") r.ended = value;
    if (name == "whole") r.whole = value == "1" || value == "t" || value == "true";
    if (name == "source_files") r.source_files = value;
  }
  return r;
}

std::optional<ExportRecord> ReadSqliteRecord(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
  sqlite3* db = nullptr;
  std::optional<ExportRecord> record;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* select = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT * FROM tras_export", -1, &select, nullptr) == SQLITE_OK &&
        sqlite3_step(select) == SQLITE_ROW) {
      std::vector<std::pair<std::string, std::string>> columns;
      for (int i = 0; i < sqlite3_column_count(select); ++i) {
        // A NULL comes back as a null pointer, from which no string may be built. The text is
        // copied at once because the next sqlite3_step invalidates it.
        const unsigned char* text = sqlite3_column_text(select, i);
        columns.emplace_back(sqlite3_column_name(select, i), text != nullptr ? reinterpret_cast<const char*>(text) : "");
      }
      // One row, or the table is none of ours.
      if (sqlite3_step(select) == SQLITE_DONE) record = RecordFromColumns(columns);
    }
    sqlite3_finalize(select);
  }
  // Outside the if, since SQLite can hand out a handle even when opening fails. The statement has
  // to be finalized first, or sqlite3_close refuses and the connection stays open.
  sqlite3_close(db);
  return record;
}

}  // namespace tras_host
