// SqliteReader: an export in a SQLite file, read through libsqlite3 with
// the file opened read-only. Texts order by the engine's collation and
// numbers stored as text (the exact digits of a wide decimal) by their
// value, through collations of its own that the reader gives the
// connection.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "host/export/export_reader.h"

struct sqlite3;

namespace tras_host {

class SqliteReader : public ExportReader {
 public:
  // Throws a data error when path is no file, does not open as a SQLite
  // database, or holds no tras_tables.
  explicit SqliteReader(const std::string& path);
  ~SqliteReader() override;

  const std::string& Where() const override { return path_; }
  bool HasTable(const std::string& table) override;
  std::vector<StoredColumn> Columns(const std::string& table) override;
  std::unique_ptr<StoredRows> Rows(const std::string& table, const std::vector<std::string>& columns,
                                   const std::vector<OrderColumn>& order) override;

 private:
  [[noreturn]] void Fail(const std::string& what) const;

  std::string path_;
  sqlite3* db_ = nullptr;
};

}  // namespace tras_host
