#include "platform/dao/dao_materialised_cursor.h"

#include <algorithm>
#include <numeric>

#include "platform/dao/dao_sort_keys.h"
#include "platform/dao/sql_binder.h"
#include "platform/dao/sql_eval.h"

namespace dao {
namespace {

// A row of the open pass whose fields are decoded only when the WHERE or
// the sort keys ask for them.
class LazyRow final : public sql::Row {
 public:
  explicit LazyRow(const xbase::Table& table)
      : table_(table), values_(table.fields().size()), have_(table.fields().size(), 0) {}
  void Reset() { std::fill(have_.begin(), have_.end(), 0); }
  const xbase::Value& Get(int field_index) const override {
    size_t i = static_cast<size_t>(field_index);
    if (!have_[i]) {
      table_.ReadValue(field_index, &values_[i]);
      have_[i] = 1;
    }
    return values_[i];
  }

 private:
  const xbase::Table& table_;
  mutable std::vector<xbase::Value> values_;
  mutable std::vector<char> have_;
};

// `rows` reordered by `keys` (row k of the keys is rows[k]), ties in file order.
std::vector<std::uint32_t> Sorted(const std::vector<std::uint32_t>& rows, const SortKeys& keys) {
  std::vector<std::uint32_t> perm(rows.size());
  std::iota(perm.begin(), perm.end(), 0u);
  std::stable_sort(perm.begin(), perm.end(), [&](std::uint32_t a, std::uint32_t b) { return keys.Less(a, b); });
  std::vector<std::uint32_t> sorted(perm.size());
  for (size_t i = 0; i < perm.size(); ++i) sorted[i] = rows[perm[i]];
  return sorted;
}

}  // namespace

std::unique_ptr<MaterialisedCursor> MaterialisedCursor::Build(xbase::Table& table,
                                                              const sql::Statement& statement) {
  const std::vector<xbase::FieldDescriptor>& fields = table.fields();
  std::unique_ptr<sql::BoundExpr> where;
  if (statement.where) where = sql::Bind(*statement.where, fields);
  std::vector<std::string> order_names;
  for (const sql::OrderItem& item : statement.order_by) order_names.push_back(item.column);
  const std::vector<int> order_fields = sql::ResolveColumns(order_names, fields);
  // The sort keys, one column per ORDER BY item; the records stay in the file.
  SortKeys keys(order_fields, statement.order_by);

  std::vector<std::uint32_t> rows;
  LazyRow row(table);
  for (std::int64_t r = table.SeekVisibleForward(0); r >= 0;
       r = table.SeekVisibleForward(static_cast<std::uint32_t>(r) + 1)) {
    row.Reset();
    if (where && !sql::Matches(*where, row)) continue;
    rows.push_back(static_cast<std::uint32_t>(r));
    if (!order_fields.empty()) keys.Add(row);
  }
  if (!order_fields.empty()) {
    keys.Finish();
    rows = Sorted(rows, keys);
  }
  return std::unique_ptr<MaterialisedCursor>(new MaterialisedCursor(table, std::move(rows)));
}

}  // namespace dao
