// ExportSink: the target database of one entity's export, as the export
// walk drives it: tables created one after another, the rows of each
// streamed in through a TableWriter, counted back, and the whole made
// visible at once by Commit. Until Commit returns nothing of the export is
// visible at the destination; destroying a sink that was not committed
// leaves the destination as it was.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/export/export_column.h"
#include "host/format/table_writer.h"

namespace tras_host {

class ExportSink {
 public:
  virtual ~ExportSink() = default;

  // A new table of that name (unique in the export) with these columns; its
  // rows follow through Rows() and end with EndRows.
  virtual void CreateTable(const std::string& name, const std::vector<ExportColumn>& columns) = 0;
  // The writer of the current table's rows. Begin is not called on it; the
  // values of the rows handed to it must stay valid until its EndBatch,
  // which must come before EndRows. It may run on another thread than the
  // other calls, but never at the same time as them. Throws HostError (data error) when the database refuses a
  // value or the connection fails.
  virtual TableWriter& Rows() = 0;
  virtual void EndRows() = 0;
  // The rows that the table of that name holds, asked of the database.
  virtual std::uint64_t CountRows(const std::string& name) = 0;

  // A savepoint around each table, for a table whose rows could not all be
  // written: Savepoint before CreateTable; after a failure of the database
  // (a HostError from Rows, EndRows or CountRows) RollbackToSavepoint takes
  // the table out again and leaves the rest of the export as it was, so
  // that it can go on; ReleaseSavepoint keeps the table once it is whole.
  virtual void Savepoint() = 0;
  virtual void RollbackToSavepoint() = 0;
  virtual void ReleaseSavepoint() = 0;

  // Makes the whole export visible at the destination, in one step.
  virtual void Commit() = 0;
};

}  // namespace tras_host
