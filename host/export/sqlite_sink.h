// SqliteSink: an entity's export into a SQLite file, through libsqlite3.
// Everything goes into a new temporary file beside the destination
// (".NAME.tras-XXXXXX" in the same folder), in one transaction with one
// prepared insert per table; Commit closes it, flushes it to the disk and
// renames it over the destination in one step. Until then the old file, if
// any, stays whole; a failure, a kill or a full disk leaves it as it was
// (a signal that ends the program removes the temporary file, see
// afx/ending_signals.h; only SIGKILL leaves it behind, never the
// destination half written). Every file operation goes through afx::fs (the
// database's own reads and writes through sqlite_vfs.h), where a test can
// fail it.
#pragma once

#include <memory>
#include <string>

#include "host/export/export_sink.h"

namespace tras_host {

class SqliteSink : public ExportSink {
 public:
  // Starts the temporary file. Throws a usage error when path exists and
  // replace is false, or names a folder; a data error when the file cannot
  // be made.
  SqliteSink(std::string path, bool replace);
  // Without Commit: the temporary file goes, the destination stays.
  ~SqliteSink() override;

  void CreateTable(const std::string& name, const std::vector<ExportColumn>& columns) override;
  TableWriter& Rows() override;
  void EndRows() override;
  std::uint64_t CountRows(const std::string& name) override;
  void Savepoint() override;
  void RollbackToSavepoint() override;
  void ReleaseSavepoint() override;
  void Commit() override;

  // The quoted form of an identifier, as SQLite's own "%w" quotes it.
  static std::string QuoteIdentifier(const std::string& name);

 private:
  struct State;
  std::unique_ptr<State> st_;
};

}  // namespace tras_host
