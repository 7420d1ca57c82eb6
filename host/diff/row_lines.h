// RowLines: the records that a diff finds different, one JSON object per
// line (`tras diff --rows`), each naming its table, its kind ("added",
// "removed", "changed") and its key; an added or removed record holds its
// row, a changed one the fields that differ with their old and new values.
// Keys and values are typed as the dumps type them (numbers as JSON
// numbers, dates "YYYY-MM-DD", logicals true/false, binary memos Base64).
// The lines of a table wait in a spool (a temporary file once they outgrow
// a buffer) until the table is done, so that a table found renumbered, or
// one whose reading failed half-way, writes none of them.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

#include "host/base/output_stream.h"
#include "host/diff/row_merge.h"

namespace tras_host {

class RowLines : public RowChanges {
 public:
  // The lines of table, into the spool until Keep or Drop.
  RowLines(const MergeColumns& columns, std::string table);
  ~RowLines() override;

  void Added(const FieldValue* row) override;
  void Removed(const FieldValue* row) override;
  void Changed(const FieldValue* old_row, const FieldValue* new_row) override;

  // Writes the lines spooled to out.
  void Keep(OutputStream& out);

 private:
  void Start(const char* kind, const FieldValue* row);
  void WriteValue(const FieldValue& v, const DiffColumn& column);
  void WriteRow(const FieldValue* row);

  const MergeColumns& columns_;
  std::string table_;
  std::FILE* file_ = nullptr;
  std::unique_ptr<OutputStream> spool_;
  std::string own_;
};

}  // namespace tras_host
