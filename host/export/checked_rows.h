// CheckedRows: the rows of one table on their way into the target, through
// the one rule for values (value_rule.h) and into the table's checksum
// (table_checksum.h). A row with a value that the rule refuses is not
// passed on: the table keeps the rows before it, and the refusal (which
// field of which record, and why) is kept for the table's result.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/export/export_column.h"
#include "host/export/table_checksum.h"
#include "host/format/table_writer.h"

namespace tras_host {

class CheckedRows : public TableWriter {
 public:
  // Rows go on to target, or nowhere when it is null (a pipeline of two
  // writers hands them to the target itself); columns are the table's,
  // label names it in messages. All outlive this object.
  CheckedRows(TableWriter* target, const std::vector<ExportColumn>& columns, const std::string& label);

  void Begin(const std::vector<Column>&) override {}
  // Throws HostError (data error) for a refused value, after recording it
  // and sending on the rows before it (EndBatch).
  void Row(const FieldValue* values) override;
  void EndBatch() override {
    if (target_ != nullptr) target_->EndBatch();
  }

  // Why a value was refused ("field ILE of table KSIEGA, record 7, stores
  // 1.5, ..."); empty when none was.
  const std::string& refusal() const { return refusal_; }
  // The rows passed on.
  std::uint64_t rows() const { return rows_; }
  // The checksum of the columns and the rows passed on; call once.
  std::string Checksum() { return checksum_.Finish(); }

 private:
  TableWriter* target_;
  const std::vector<ExportColumn>& columns_;
  const std::string& label_;
  std::size_t recno_column_;  // where _recno is, to name a record
  std::uint64_t rows_ = 0;
  std::string refusal_;
  TableChecksum checksum_;
};

}  // namespace tras_host
