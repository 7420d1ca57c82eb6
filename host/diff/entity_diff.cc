/*
 * Compares two sides table by table and tells the listener of each table once it is settled.
 * DiffSides pairs the tables by name and checks the --key names; DiffTable then settles a pair by
 * a recorded problem, by what is known without reading, or by MergeTable, which streams the rows
 * of both. One column plan serves both sides, so rows arrive with the same layout, key values
 * first, and in the same order. A data error becomes the status of its table, while other errors
 * end the whole diff.
 */
#include "host/diff/entity_diff.h"

#include <algorithm>
#include <memory>
#include <optional>

#include "host/base/host_error.h"
#include "host/diff/known_same.h"
#include "host/diff/row_lines.h"
#include "platform/afx/ascii.h"

namespace tras_host {
namespace {

// The key of a table that has no --key. It is left out of the compared values and of the field
// lists in messages.
constexpr const char* kRecordNumber = "_recno";

// At least one of the two tables is set, since PairTables makes no pair without one; DiffTable
// relies on this when it falls back to old_table.
struct TablePair {
  std::string name;
  std::optional<SideTable> old_table;
  std::optional<SideTable> new_table;
};

// OLD's tables in their order, then those of NEW alone.
std::vector<TablePair> PairTables(const std::vector<SideTable>& old_tables, const std::vector<SideTable>& new_tables) {
  std::vector<TablePair> pairs;
  for (const SideTable& t : old_tables) pairs.push_back({t.name, t, std::nullopt});
  for (const SideTable& t : new_tables) {
    // With OLD holding a and b, and NEW holding b and c, the pairs are a (OLD alone), b (both) and
    // c (NEW alone).
    auto at = std::find_if(pairs.begin(), pairs.end(), [&](const TablePair& p) { return p.name == t.name; });
    if (at != pairs.end()) {
      at->new_table = t;
    } else {
      pairs.push_back({t.name, std::nullopt, t});
    }
  }
  return pairs;
}

// How a key column orders on both sides.
OrderAs OrderOf(char type, const std::string& declared) {
  switch (type) {
    case 'C':
    case 'M': return OrderAs::kText;
    case 'N':
    case 'F': return OrderAs::kNumber;
    // Neither side knows the source type, so the declared type decides: "text" in any case orders
    // as text, anything else natively.
    case 0: return afx::AsciiLowered(declared) == "text" ? OrderAs::kText : OrderAs::kNative;
    default: return OrderAs::kNative;
  }
}

// The pointer leads into columns and holds only while that vector lives unchanged; null means no
// such name.
const SideColumn* FindColumn(const std::vector<SideColumn>& columns, const std::string& name) {
  for (const SideColumn& c : columns) {
    if (c.name == name) return &c;
  }
  return nullptr;
}

// A column of both sides: the type of the side that knows it.
DiffColumn Combined(const SideColumn& a, const SideColumn* b) {
  DiffColumn c;
  c.name = a.name;
  c.type = a.type != 0 ? a.type : (b != nullptr ? b->type : 0);
  // The declared type matters only while the type is still 0. OLD's is taken if it has one,
  // otherwise NEW's. Both sides are asked for this one order, as a merge needs rows sorted alike.
  c.order = OrderOf(c.type, !a.declared.empty() || b == nullptr ? a.declared : b->declared);
  return c;
}

std::string FieldList(const std::vector<SideColumn>& columns) {
  std::string text;
  for (const SideColumn& c : columns) {
    if (c.name == kRecordNumber) continue;
    text += (text.empty() ? "" : ", ") + c.name;
  }
  return text;
}

// The key and compared columns of a table: the columns of OLD that NEW has
// too (one side alone: all of its own).
MergeColumns PlanColumns(const std::vector<SideColumn>& old_cols, const std::vector<SideColumn>& new_cols,
                         const std::vector<std::string>& key, const std::string& table, TableDiff* diff) {
  MergeColumns m;
  std::vector<std::string> key_names = key.empty() ? std::vector<std::string>{kRecordNumber} : key;
  // Set before the search below can throw, so the key is already recorded when a field is missing.
  diff->key = key_names;
  for (const std::string& name : key_names) {
    const SideColumn* a = FindColumn(old_cols, name);
    const SideColumn* b = FindColumn(new_cols, name);
    if (a == nullptr || b == nullptr) {
      // When both sides lack the field, the message names OLD and lists its fields.
      const std::vector<SideColumn>& lacking = a == nullptr ? old_cols : new_cols;
      ThrowDataError("table " + table + " of " + (a == nullptr ? "OLD" : "NEW") + " has no field " + name +
                     " for --key: its fields are " + FieldList(lacking));
    }
    m.key.push_back(Combined(*a, b));
  }
  for (const SideColumn& a : old_cols) {
    // A key column must not turn up among the values as well. The record number is skipped under a
    // --key too, so a record that only changed its number counts as unchanged.
    if (std::find(key_names.begin(), key_names.end(), a.name) != key_names.end() || a.name == kRecordNumber) continue;
    const SideColumn* b = FindColumn(new_cols, a.name);
    if (b == nullptr) {
      // A column of one side alone is not read or compared; it is only listed, which by itself
      // makes the table changed.
      diff->columns_removed.push_back(a.name);
      continue;
    }
    m.values.push_back(Combined(a, b));
  }
  for (const SideColumn& b : new_cols) {
    if (b.name != kRecordNumber && FindColumn(old_cols, b.name) == nullptr) diff->columns_added.push_back(b.name);
  }
  return m;
}

// Key columns come first, then the values. TableChanges::Hash skips the key by its length and so
// depends on this layout.
std::vector<std::string> ColumnNames(const MergeColumns& m) {
  std::vector<std::string> names;
  for (const DiffColumn& c : m.key) names.push_back(c.name);
  for (const DiffColumn& c : m.values) names.push_back(c.name);
  return names;
}

std::vector<OrderColumn> OrderFor(const MergeColumns& m, bool by_record_number) {
  std::vector<OrderColumn> order;
  // An empty order asks the side for the order of its record numbers.
  if (by_record_number) return order;
  for (const DiffColumn& c : m.key) order.push_back({c.name, c.order});
  return order;
}

// Whether the records that differ by record number are mostly the same
// records under other numbers: the contents of OLD's records that differ
// (changed or removed) against those of NEW's (changed or added), as
// hashes, 8 bytes a differing record.
class RenumberCheck {
 public:
  void Old(std::uint64_t h) { old_.push_back(h); }
  void New(std::uint64_t h) { new_.push_back(h); }
  // The records met on both sides (each hash matched once at most).
  std::uint64_t Moved() {
    // Sorts both lists and steps through them together, so it belongs after the last Old and New.
    // Hashes 1, 1, 5 against 1, 5, 7 give 2: the second 1 finds no partner left.
    std::sort(old_.begin(), old_.end());
    std::sort(new_.begin(), new_.end());
    std::uint64_t moved = 0;
    for (std::size_t i = 0, j = 0; i < old_.size() && j < new_.size();) {
      if (old_[i] < new_[j]) {
        ++i;
      } else if (new_[j] < old_[i]) {
        ++j;
      } else {
        ++moved, ++i, ++j;
      }
    }
    return moved;
  }
  // Renumbered when more than half of what differs on either side is a
  // record met on the other, and more than one record moved.
  bool Renumbered(std::uint64_t moved) const {
    // Measured against the longer list: with 10 hashes in OLD and 9 in NEW, 6 moved gives 12 > 10
    // and passes, while 5 gives 10 > 10 and does not.
    return moved >= 2 && 2 * moved > std::max(old_.size(), new_.size());
  }

 private:
  std::vector<std::uint64_t> old_;
  std::vector<std::uint64_t> new_;
};

// What the merge tells of the records that differ: the lines of --rows,
// and the hashes of the check for renumbered records.
class TableChanges : public RowChanges {
 public:
  // Keeps a reference to m and two pointers it does not own, so all three must outlive it. A null
  // lines or check switches that part off.
  TableChanges(const MergeColumns& m, RowLines* lines, RenumberCheck* check) : m_(m), lines_(lines), check_(check) {}
  void Added(const FieldValue* row) override {
    if (lines_) lines_->Added(row);
    if (check_) check_->New(Hash(row));
  }
  void Removed(const FieldValue* row) override {
    if (lines_) lines_->Removed(row);
    if (check_) check_->Old(Hash(row));
  }
  void Changed(const FieldValue* old_row, const FieldValue* new_row) override {
    if (lines_) lines_->Changed(old_row, new_row);
    if (check_) {
      // A changed record counts on both sides: its old content may stand under another number in
      // NEW, and its new content under another number in OLD.
      check_->Old(Hash(old_row));
      check_->New(Hash(new_row));
    }
  }

 private:
  std::uint64_t Hash(const FieldValue* row) const {
    // Leaves the key out, because under the record number the same content has to hash alike
    // whatever its number.
    return RowHash(row + m_.key.size(), m_.values.data(), m_.values.size());
  }
  const MergeColumns& m_;
  RowLines* lines_;
  RenumberCheck* check_;
};

// Stands in for the side that lacks the table, so that MergeRows also serves a table of one side
// alone.
class NoRows : public StoredRows {
 public:
  const FieldValue* Next() override { return nullptr; }
};

// Holds references and a plain pointer only, valid for the length of one DiffSides call.
struct Sides {
  DiffSide& old_side;
  DiffSide& new_side;
  const DiffOptions& options;
  OutputStream* rows_out;
};

std::string SideName(const char* which, DiffSide& side) { return std::string(which) + " (" + side.Where() + ")"; }

// Reads and merges the rows of a table of both sides, or of one side alone
// against nothing.
void MergeTable(Sides& s, const TablePair& p, TableDiff* diff) {
  // Stays null when the table has no --key, which below means matching by record number.
  const std::vector<std::string>* key = nullptr;
  if (auto k = s.options.keys.find(p.name); k != s.options.keys.end()) key = &k->second;
  std::vector<SideColumn> old_cols = p.old_table ? s.old_side.Columns(*p.old_table) : std::vector<SideColumn>();
  std::vector<SideColumn> new_cols = p.new_table ? s.new_side.Columns(*p.new_table) : std::vector<SideColumn>();
  const bool both = p.old_table && p.new_table;
  // A table of one side alone passes its own columns twice, so that every key field is found on
  // both and no column counts as added or removed.
  MergeColumns m = PlanColumns(both || p.old_table ? old_cols : new_cols, both || p.new_table ? new_cols : old_cols,
                               key ? *key : std::vector<std::string>(), p.name, diff);
  if (!both) diff->columns_added.clear(), diff->columns_removed.clear();
  const bool by_record_number = key == nullptr;
  const std::vector<std::string> names = ColumnNames(m);
  const std::vector<OrderColumn> order = OrderFor(m, by_record_number);
  std::unique_ptr<StoredRows> old_rows =
      p.old_table ? s.old_side.Rows(*p.old_table, names, order) : std::make_unique<NoRows>();
  std::unique_ptr<StoredRows> new_rows =
      p.new_table ? s.new_side.Rows(*p.new_table, names, order) : std::make_unique<NoRows>();
  std::unique_ptr<RowLines> lines = s.options.rows ? std::make_unique<RowLines>(m, p.name) : nullptr;
  RenumberCheck check;
  // The check runs only where records are matched by number on both sides; under a --key a new
  // number does not part a record from its partner.
  TableChanges changes(m, lines.get(), both && by_record_number ? &check : nullptr);
  diff->counts = MergeRows(m, *old_rows, *new_rows, changes, p.name, SideName("OLD", s.old_side),
                           SideName("NEW", s.new_side));
  if (both && by_record_number && diff->counts.Differ()) {
    // Moved comes first, as Renumbered needs its result.
    diff->moved = check.Moved();
    if (check.Renumbered(diff->moved)) {
      diff->status = TableDiff::Status::kRenumbered;
      return;  // its record lines would only show the renumbering
    }
  }
  // A table of one side alone is removed or added even if it has no rows.
  if (!both) {
    diff->status = p.old_table ? TableDiff::Status::kRemoved : TableDiff::Status::kAdded;
  } else if (diff->counts.Differ() || !diff->columns_added.empty() || !diff->columns_removed.empty()) {
    diff->status = TableDiff::Status::kChanged;
  }
  // The lines reach rows_out only here, after the merge has run to its end, so a table that fails
  // half-way or proves renumbered leaves none behind.
  if (lines && s.rows_out) lines->Keep(*s.rows_out);
}

TableDiff DiffTable(Sides& s, const TablePair& p) {
  TableDiff diff;
  diff.table = p.name;
  // OLD's problem goes before NEW's when both have one. The last branch is reached only by a table
  // of OLD alone, whose problem is then empty.
  const std::string& problem = p.old_table && !p.old_table->problem.empty() ? p.old_table->problem
                               : p.new_table ? p.new_table->problem
                                             : p.old_table->problem;
  if (!problem.empty()) {
    bool in_old = p.old_table && !p.old_table->problem.empty();
    diff.status = TableDiff::Status::kError;
    diff.error = "table " + p.name + " of " + SideName(in_old ? "OLD" : "NEW", in_old ? s.old_side : s.new_side) +
                 " cannot be compared: " + problem;
    return diff;
  }
  // The key is filled in before any column is read, so that a result that ends early in an error
  // or as known to be the same still tells it.
  if (auto k = s.options.keys.find(p.name); k != s.options.keys.end()) {
    diff.key = k->second;
  } else {
    diff.key = {kRecordNumber};
  }
  if (p.old_table && p.new_table) {
    try {
      // A key that names no field is an error whether or not the rows are read.
      if (s.options.keys.count(p.name) != 0) {
        // The plan goes into a throwaway result because MergeTable plans again into diff, and its
        // lists of added and removed columns would otherwise be filled twice.
        TableDiff probe;
        PlanColumns(s.old_side.Columns(*p.old_table), s.new_side.Columns(*p.new_table), diff.key, p.name, &probe);
      }
    } catch (const HostError& e) {
      // Only a data error belongs to this one table; any other is passed on and stops the diff.
      if (e.exit_code() != kExitDataError) throw;
      diff.status = TableDiff::Status::kError;
      diff.error = e.what();
      return diff;
    }
    diff.known_same = KnownSame(*p.old_table, *p.new_table);
    // A non-null answer settles the table without reading a row.
    if (diff.known_same != nullptr) {
      // The row count comes from whichever side recorded one, OLD first. If neither did, counted
      // is false and DiffSides leaves the table out of the totals.
      std::optional<std::int64_t> rows = p.old_table->rows ? p.old_table->rows : p.new_table->rows;
      diff.counted = rows.has_value();
      diff.counts.unchanged = diff.counts.old_rows = diff.counts.new_rows = static_cast<std::uint64_t>(rows.value_or(0));
      return diff;
    }
  }
  try {
    MergeTable(s, p, &diff);
  } catch (const HostError& e) {
    if (e.exit_code() != kExitDataError) throw;
    // The merge may have failed with counts and column lists half filled, so the result starts
    // afresh and only the table's name and key are carried over.
    std::vector<std::string> key = diff.key;
    diff = TableDiff{};
    diff.table = p.name;
    diff.key = key;
    diff.status = TableDiff::Status::kError;
    diff.error = e.what();
  }
  return diff;
}

// Every --key names a table of one side at least.
void CheckKeys(const DiffOptions& options, const std::vector<TablePair>& pairs) {
  // Runs before any table is compared. The first name that no pair bears ends the diff with a
  // usage error that lists the known tables.
  for (const auto& [table, fields] : options.keys) {
    bool found = std::any_of(pairs.begin(), pairs.end(), [&](const TablePair& p) { return p.name == table; });
    if (found) continue;
    std::string names;
    for (const TablePair& p : pairs) names += (names.empty() ? "" : ", ") + p.name;
    ThrowUsage("--key names table " + table + ", which neither side holds: the tables are " + names);
  }
}

// Sums field by field, so a count added to RowCounts has to be added here as well to reach the
// totals.
void Add(RowCounts* total, const RowCounts& c) {
  total->added += c.added;
  total->removed += c.removed;
  total->changed += c.changed;
  total->unchanged += c.unchanged;
  total->old_rows += c.old_rows;
  total->new_rows += c.new_rows;
}

}  // namespace

const char* StatusName(TableDiff::Status status) {
  switch (status) {
    case TableDiff::Status::kSame: return "same";
    case TableDiff::Status::kChanged: return "changed";
    case TableDiff::Status::kRenumbered: return "renumbered";
    case TableDiff::Status::kAdded: return "added";
    case TableDiff::Status::kRemoved: return "removed";
    case TableDiff::Status::kError: return "error";
  }
  return "?";
}

DiffSummary DiffSides(DiffSide& old_side, DiffSide& new_side, const DiffOptions& options, OutputStream* rows_out,
                      DiffListener& listener) {
  std::vector<TablePair> pairs = PairTables(old_side.Tables(), new_side.Tables());
  // Comes before the loop, so that a misspelt table name is told before the listener has heard of
  // any table.
  CheckKeys(options, pairs);
  Sides sides{old_side, new_side, options, rows_out};
  DiffSummary summary;
  for (const TablePair& p : pairs) {
    TableDiff diff = DiffTable(sides, p);
    ++summary.tables;
    // A table in error counts here as well as in errors, and so do renumbered tables and those of
    // one side alone.
    if (diff.status != TableDiff::Status::kSame) ++summary.changed_tables;
    if (diff.status == TableDiff::Status::kError) ++summary.errors;
    // A renumbered table's counts by record number tell nothing of its records.
    if (diff.status != TableDiff::Status::kRenumbered && diff.counted) Add(&summary.totals, diff.counts);
    // Called once for each pair, in the order of pairs, and also for tables whose counts stay out
    // of the totals.
    listener.OnTable(diff);
  }
  return summary;
}

}  // namespace tras_host
