/*
 * Walks two key-ordered row streams in step and reports the keys found on one side only and the
 * rows whose compared columns differ. MergeRows pulls rows through one Side per stream, and
 * Advance checks each new key against a HeldKey copy of the one before. That check is what lets
 * one comparison of the two current keys settle a row: a key smaller than the other side's cannot
 * turn up there later.
 */
#include "host/diff/row_merge.h"

#include "host/base/host_error.h"

namespace tras_host {
namespace {

// A copy of a row's key that outlives the row.
class HeldKey {
 public:
  void Take(const FieldValue* key, std::size_t n) {
    values_.assign(key, key + n);
    // Sized before the loop, since the views set below would dangle if the vector moved its
    // strings while growing.
    bytes_.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
      if (values_[i].bytes.empty()) continue;
      bytes_[i].assign(values_[i].bytes);
      values_[i].bytes = bytes_[i];
    }
    held_ = true;
  }
  bool held() const { return held_; }
  const FieldValue* values() const { return values_.data(); }

 private:
  std::vector<FieldValue> values_;
  std::vector<std::string> bytes_;
  bool held_ = false;
};

int CompareKeys(const MergeColumns& columns, const FieldValue* a, const FieldValue* b) {
  for (std::size_t i = 0; i < columns.key.size(); ++i) {
    int c = CompareKeyValue(a[i], b[i], columns.key[i]);
    if (c != 0) return c;
  }
  return 0;
}

// One side's stream with the check that its keys rise.
class Side {
 public:
  Side(StoredRows& rows, const MergeColumns& columns, std::string name, const std::string& table)
      : rows_(rows), columns_(columns), name_(std::move(name)), table_(table) {}

  const FieldValue* Advance() {
    // Copied before Next, after which the old row can no longer be counted on.
    if (current_ != nullptr) previous_.Take(current_, columns_.key.size());
    current_ = rows_.Next();
    if (current_ != nullptr) {
      ++count_;
      if (previous_.held()) Check();
    }
    return current_;
  }
  const FieldValue* current() const { return current_; }
  std::uint64_t count() const { return count_; }

 private:
  void Check() const {
    int c = CompareKeys(columns_, previous_.values(), current_);
    // Keys 3, 4 pass; 3, 3 is reported as not unique and 4, 3 as out of order.
    if (c < 0) return;
    std::string key = KeyText(columns_, current_);
    if (c == 0) {
      ThrowDataError("the key " + key + " is not unique in table " + table_ + " of " + name_ +
                     ": two of its records have it; give --key " + table_ + "=FIELD,... with fields that tell "
                     "every record apart");
    }
    ThrowDataError("the rows of table " + table_ + " of " + name_ + " did not come in the order of their key (" + key +
                   " after " + KeyText(columns_, previous_.values()) + "); this is a fault of the program, please report it");
  }

  StoredRows& rows_;
  const MergeColumns& columns_;
  std::string name_;
  const std::string& table_;
  const FieldValue* current_ = nullptr;
  HeldKey previous_;
  std::uint64_t count_ = 0;
};

bool SameRow(const MergeColumns& columns, const FieldValue* a, const FieldValue* b) {
  const std::size_t k = columns.key.size();
  for (std::size_t i = 0; i < columns.values.size(); ++i) {
    if (!SameValue(a[k + i], b[k + i], columns.values[i])) return false;
  }
  return true;
}

}  // namespace

std::string KeyText(const MergeColumns& columns, const FieldValue* row) {
  std::string text;
  for (std::size_t i = 0; i < columns.key.size(); ++i) {
    if (i > 0) text += ",";
    std::string canonical;
    AppendCanonical(row[i], columns.key[i], &canonical);
    canonical.pop_back();  // the separator
    // A null is settled before substr(1), which throws on an empty string.
    text += columns.key[i].name + "=" + (row[i].kind == FieldValue::Kind::kNull ? "null" : canonical.substr(1));
  }
  return text;
}

RowCounts MergeRows(const MergeColumns& columns, StoredRows& old_rows, StoredRows& new_rows, RowChanges& changes,
                    const std::string& table, const std::string& old_side, const std::string& new_side) {
  Side old_stream(old_rows, columns, old_side, table);
  Side new_stream(new_rows, columns, new_side, table);
  RowCounts counts;
  const FieldValue* a = old_stream.Advance();
  const FieldValue* b = new_stream.Advance();
  while (a != nullptr || b != nullptr) {
    // A side that has ended counts as larger, so what remains of the other is all removed or all
    // added. With OLD keys 1, 2, 4 and NEW keys 2, 3, 4, key 1 is removed, 3 is added, and 2 and 4
    // have their values compared.
    int c = a == nullptr ? 1 : b == nullptr ? -1 : CompareKeys(columns, a, b);
    if (c < 0) {
      ++counts.removed;
      // Reported before Advance, because a points into the row that the stream is about to leave.
      changes.Removed(a);
      a = old_stream.Advance();
    } else if (c > 0) {
      ++counts.added;
      changes.Added(b);
      b = new_stream.Advance();
    } else {
      if (SameRow(columns, a, b)) {
        ++counts.unchanged;
      } else {
        ++counts.changed;
        changes.Changed(a, b);
      }
      a = old_stream.Advance();
      b = new_stream.Advance();
    }
  }
  // Each row was counted once on its side, so old_rows equals removed + changed + unchanged, and
  // new_rows equals added + changed + unchanged.
  counts.old_rows = old_stream.count();
  counts.new_rows = new_stream.count();
  return counts;
}

}  // namespace tras_host
