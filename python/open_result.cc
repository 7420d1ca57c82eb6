/*
 * Opens a statement over a folder through the DAO classes, copies the facts of the result out of
 * the recordset, and later counts its rows or closes it. The recordset is built on the database's
 * pointer, so the database opens first and goes last, both in Close and when an open fails. An
 * engine exception in Open or CountRows leaves as EngineError.
 */
#include "python/open_result.h"

#include "platform/afx/exception.h"
#include "platform/dao/dao_constants.h"
#include "platform/dao/dao_database.h"
#include "platform/dao/dao_field_info.h"
#include "platform/dao/dao_recordset.h"
#include "python/engine_failure.h"
#include "python/salvage_sink.h"

namespace trasdll_py {
namespace {

// Everything is copied, so the facts can still be read once Close has dropped the recordset.
ResultFacts FactsOf(CDaoRecordset& rs) {
  ResultFacts facts;
  const short n = rs.GetFieldCount();
  for (short i = 0; i < n; ++i) {
    CDaoFieldInfo info;
    rs.GetFieldInfo(i, info);
    facts.columns.push_back(ColumnInfo{info.m_strName.str(), info.m_chXbaseType, static_cast<int>(info.m_lLength),
                                       info.m_nDecimals});
  }
  rs.GetCodePageInfo(facts.code_page);
  facts.records_beyond_header = static_cast<long>(rs.GetRecordsBeyondCount());
  facts.stored_records = rs.GetStoredRecordCount();
  facts.table_path = rs.GetTablePath().str();
  return facts;
}

}  // namespace

std::unique_ptr<OpenResult> OpenResult::Open(const std::string& folder, const std::string& sql,
                                             const ReadOptions& options, std::vector<dao::SalvagedValue>* salvaged) {
  std::unique_ptr<OpenResult> result(new OpenResult());
  // Both guards stand outside the try, so the options and the sink are still in force while the
  // catch block closes a half-opened result.
  ScopedReadOptions settings(options);
  ScopedSalvageSink sink(salvaged);
  try {
    result->database_ = std::make_unique<CDaoDatabase>();
    // The folder is the database's name, not part of the connect text, so
    // that nothing in it can change what the connect text says.
    result->database_->Open(folder.c_str(), FALSE, TRUE, "FOXPRO 2.6;");
    result->recordset_ = std::make_unique<CDaoRecordset>(result->database_.get());
    result->recordset_->Open(AFX_DAO_USE_DEFAULT_TYPE, sql.c_str(), dbReadOnly);
    result->facts_ = FactsOf(*result->recordset_);
  } catch (CException* e) {
    result->recordset_.reset();
    result->database_.reset();
    ThrowEngineError(e);
  }
  return result;
}

OpenResult::~OpenResult() { Close(); }

// A second call, or the destructor after Close, returns before taking the lock. CountRows and
// recordset() need an open result, as they dereference the pointer.
void OpenResult::Close() {
  if (!recordset_ && !database_) return;
  EngineLock lock;
  recordset_.reset();
  database_.reset();
}

long OpenResult::CountRows() {
  try {
    CDaoRecordset& rs = *recordset_;
    // Both ends at once mean no rows, so MoveLast would have no record to go to. Otherwise the
    // move comes before the count, since a DAO recordset counts the records visited so far.
    if (rs.IsEOF() && rs.IsBOF()) return 0;
    rs.MoveLast();
    return rs.GetRecordCount();
  } catch (CException* e) {
    ThrowEngineError(e);
  }
}

}  // namespace trasdll_py
