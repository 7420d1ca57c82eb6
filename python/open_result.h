// OpenResult: one statement opened over one folder, as a Table or a query
// reads it: the folder's database and the statement's recordset, opened
// and closed under the engine lock with the read's options in force, and
// the facts of the result that the module shows before any row.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/dao/dao_code_page_info.h"
#include "platform/dao/dao_salvage.h"
#include "python/engine_access.h"

class CDaoDatabase;
class CDaoRecordset;

namespace trasdll_py {

// One column of a result, as its field is declared.
struct ColumnInfo {
  std::string name;
  char type = 0;  // the type letter: C N F L D M G P
  int length = 0;
  int decimals = 0;
};

struct ResultFacts {
  std::vector<ColumnInfo> columns;
  CDaoCodePageInfo code_page;
  long records_beyond_header = 0;
  unsigned long stored_records = 0;  // whole records of the table file, deleted ones included
  std::string table_path;  // the real path of the table file
};

class OpenResult {
 public:
  // Opens statement sql over folder with options in force; the values that
  // the open salvages (a WHERE or ORDER BY reads them) go to salvaged.
  // Takes the engine lock: the caller must not hold it, and should not hold
  // Python's. Throws EngineError.
  static std::unique_ptr<OpenResult> Open(const std::string& folder, const std::string& sql,
                                          const ReadOptions& options, std::vector<dao::SalvagedValue>* salvaged);
  ~OpenResult();  // closes, under the engine lock
  OpenResult(const OpenResult&) = delete;
  OpenResult& operator=(const OpenResult&) = delete;

  // Closes the recordset and the database (under the engine lock); later
  // calls do nothing.
  void Close();
  bool IsOpen() const { return recordset_ != nullptr; }
  CDaoRecordset& recordset() { return *recordset_; }
  const ResultFacts& facts() const { return facts_; }

  // The rows of the result, from the first, counted by moving to the last
  // (the recordset is then at its last row). Throws EngineError.
  long CountRows();

 private:
  OpenResult() = default;

  std::unique_ptr<CDaoDatabase> database_;
  std::unique_ptr<CDaoRecordset> recordset_;
  ResultFacts facts_;
};

}  // namespace trasdll_py
