#include "platform/dao/dao_materialised_cursor.h"

#include <algorithm>
#include <optional>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "platform/dao/dao_sort_keys.h"
#include "platform/dao/sql_binder.h"
#include "platform/dao/sql_eval.h"
#include "platform/xbase/record_cache.h"

namespace dao {
namespace {

// A row of the open pass whose fields are decoded only when the WHERE or
// the sort keys ask for them.
class LazyRow final : public sql::Row {
 public:
  explicit LazyRow(const xbase::Table& table)
      : table_(table), values_(table.fields().size()), read_in_(table.fields().size(), 0) {}
  // The next row: no field read yet.
  void Reset() {
    if (++row_ == 0) {
      std::fill(read_in_.begin(), read_in_.end(), 0);
      row_ = 1;
    }
  }
  const xbase::Value& Get(int field_index) const override {
    size_t i = static_cast<size_t>(field_index);
    if (read_in_[i] != row_) {
      table_.ReadValue(field_index, &values_[i]);
      read_in_[i] = row_;
    }
    return values_[i];
  }

 private:
  const xbase::Table& table_;
  mutable std::vector<xbase::Value> values_;
  // The row each field's value was read in (row_ counts the rows from 1;
  // 0 is none).
  mutable std::vector<std::uint32_t> read_in_;
  std::uint32_t row_ = 1;
};

// `rows` in the order of the sort keys (row k of the keys is rows[k]).
std::vector<std::uint32_t> Sorted(const std::vector<std::uint32_t>& rows, SortKeys& keys) {
  std::vector<std::uint32_t> order = keys.Order();
  for (std::uint32_t& row : order) row = rows[row];
  return order;
}

}  // namespace

// The records read ahead at most, in bytes: a fixed part and a part per
// row of the cursor (a larger table takes fewer passes over its file), and
// the rows of the first read ahead after a jump.
constexpr std::size_t kAheadBytes = 64 * 1024 * 1024;
constexpr std::size_t kAheadBytesPerRow = 16;
constexpr std::size_t kFirstAheadRows = 64;
// How much a read ahead grows at each step past the one before, until it
// would span the whole file: from then on each read ahead costs a pass over
// the file whatever its size, so the next one is the largest.
constexpr std::size_t kAheadGrowth = 8;

namespace {

// The rows of the largest read ahead of a cursor of `rows` rows: as few as
// the memory allows take them all, and all of one size, since each costs a
// pass over the file and the memory is that of one.
std::size_t MaxAheadRows(std::size_t rows, std::size_t record_length) {
  const std::size_t most = std::max<std::size_t>(kFirstAheadRows, (kAheadBytes + kAheadBytesPerRow * rows) / record_length);
  const std::size_t steps = std::max<std::size_t>(1, (rows + most - 1) / most);
  return std::max<std::size_t>(kFirstAheadRows, (rows + steps - 1) / steps);
}

}  // namespace

MaterialisedCursor::MaterialisedCursor(xbase::Table& table, std::vector<std::uint32_t> rows)
    : table_(table),
      rows_(std::move(rows)),
      ahead_rows_(kFirstAheadRows / kAheadGrowth),
      max_ahead_rows_(MaxAheadRows(rows_.size(), table.record_length())) {}

void MaterialisedCursor::ReadAhead() {
  const bool forward = at_ == ahead_end_;
  const bool backward = at_ + 1 == ahead_begin_;
  if (forward || backward) {
    ahead_rows_ = std::min(ahead_rows_ * kAheadGrowth, max_ahead_rows_);
    // Rows spread through the file about this far apart leave no gap that
    // the read ahead skips.
    const std::size_t spread_rows = xbase::RecordCache::kAheadGapBytes / table_.record_length() + 1;
    if (ahead_rows_ * spread_rows >= table_.stored_record_count()) ahead_rows_ = max_ahead_rows_;
  } else {
    ahead_rows_ = kFirstAheadRows;
  }
  if (backward) {
    ahead_end_ = at_ + 1;
    ahead_begin_ = ahead_end_ > ahead_rows_ ? ahead_end_ - ahead_rows_ : 0;
  } else {
    ahead_begin_ = at_;
    ahead_end_ = std::min(rows_.size(), at_ + ahead_rows_);
  }
  table_.ReadAhead(rows_.data() + ahead_begin_, ahead_end_ - ahead_begin_,
                   std::min(rows_.size(), max_ahead_rows_));
}

std::unique_ptr<MaterialisedCursor> MaterialisedCursor::Build(xbase::Table& table,
                                                              const sql::Statement& statement) {
  const std::vector<xbase::FieldDescriptor>& fields = table.fields();
  std::unique_ptr<sql::BoundExpr> where;
  if (statement.where) where = sql::Bind(*statement.where, fields);
  std::vector<std::string> order_names;
  for (const sql::OrderItem& item : statement.order_by) order_names.push_back(item.column);
  const std::vector<int> order_fields = sql::ResolveColumns(order_names, fields);
  // The sort keys, one column per ORDER BY item; the records stay in the file.
  std::optional<SortKeys> keys;
  keys.emplace(order_fields, statement.order_by, table.stored_record_count(), &table);

  std::vector<std::uint32_t> rows;
  rows.reserve(ReservedRows(table.stored_record_count()));
  LazyRow row(table);
  for (std::int64_t r = table.SeekVisibleForward(0); r >= 0;
       r = table.SeekVisibleForward(static_cast<std::uint32_t>(r) + 1)) {
    row.Reset();
    if (where && !sql::Matches(*where, row)) continue;
    rows.push_back(static_cast<std::uint32_t>(r));
    if (!order_fields.empty()) keys->Add(row);
  }
  if (!order_fields.empty()) {
    rows = Sorted(rows, *keys);
    keys.reset();
#if defined(__GLIBC__)
    // The keys' memory goes back to the system before the walk reads its
    // records ahead into memory of its own.
    malloc_trim(0);
#endif
  }
  return std::unique_ptr<MaterialisedCursor>(new MaterialisedCursor(table, std::move(rows)));
}

}  // namespace dao
