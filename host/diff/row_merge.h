// The merge of two streams of rows that come in one order of their keys:
// the rows of OLD and NEW of one table, each row its key columns and then
// the columns compared. A key on one side only is a record added or
// removed; a key on both, a record changed or unchanged. Only the current
// row of each side is held, so that the memory stays the same however long
// the tables are. Each side's keys must rise strictly: a key met twice (a
// key that is not unique) or one that comes after a larger one (the order
// of a side is not the order of the comparison) stops the merge with an
// error that names the table, the side and the key, never a wrong count.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/diff/diff_value.h"
#include "host/export/export_reader.h"

namespace tras_host {

struct RowCounts {
  std::uint64_t added = 0;
  std::uint64_t removed = 0;
  std::uint64_t changed = 0;
  std::uint64_t unchanged = 0;
  std::uint64_t old_rows = 0;
  std::uint64_t new_rows = 0;

  bool Differ() const { return added != 0 || removed != 0 || changed != 0; }
};

// The columns of the rows that a merge compares: the key first.
struct MergeColumns {
  std::vector<DiffColumn> key;
  std::vector<DiffColumn> values;
};

// Told of every record that differs, as the merge meets it; the rows hold
// the key columns and then the compared ones, valid during the call.
class RowChanges {
 public:
  virtual ~RowChanges() = default;
  virtual void Added(const FieldValue* row) = 0;
  virtual void Removed(const FieldValue* row) = 0;
  virtual void Changed(const FieldValue* old_row, const FieldValue* new_row) = 0;
};

// Merges the rows; sides name OLD and NEW in errors ("OLD (trial.sqlite)").
// Throws a data error when a side's keys do not rise, and passes on what
// the streams throw.
RowCounts MergeRows(const MergeColumns& columns, StoredRows& old_rows, StoredRows& new_rows, RowChanges& changes,
                    const std::string& table, const std::string& old_side, const std::string& new_side);

// The key of a row as messages show it: "LP=3", "_recno=7".
std::string KeyText(const MergeColumns& columns, const FieldValue* row);

}  // namespace tras_host
