/*
 * Reads an export's SQLite file back, read-only. The constructor checks the path, opens the
 * connection, registers two collations on it and requires the table named by kTablesTable. Columns
 * lists a table's columns, and Rows builds a SELECT whose ORDER BY may use those collations,
 * handing back a cursor that steps through the result. The cursor borrows the reader's connection,
 * so it must be destroyed before the reader. SQLite errors end in data errors that name the
 * export.
 */
#include "host/export/sqlite_reader.h"

#include <sqlite3.h>

#include "host/base/decimal_text.h"
#include "host/base/host_error.h"
#include "host/export/export_plan.h"
#include "host/export/sqlite_sink.h"
#include "platform/afx/file_system.h"
#include "platform/dao/sql_collation.h"

namespace tras_host {
namespace {

// These names are known only to a connection that registered them, so the constructor and Rows
// must use the same ones.
constexpr const char* kTextCollation = "tras_text";
constexpr const char* kNumberCollation = "tras_number";

// SQLite passes collation arguments by length, without a terminating zero; a negative size counts
// as empty.
std::string_view View(const void* bytes, int size) {
  return std::string_view(static_cast<const char*>(bytes), static_cast<std::size_t>(size < 0 ? 0 : size));
}

// The engine's ORDER BY order of texts.
int CompareTexts(void*, int size_a, const void* a, int size_b, const void* b) {
  return dao::sql::CompareText(View(a, size_a), View(b, size_b));
}

// Numbers stored as their digits, by value; a text that is no number after
// every number, in byte order, so that the order stays total.
int CompareNumberTexts(void*, int size_a, const void* a, int size_b, const void* b) {
  std::string na = NormalDecimal(View(a, size_a));
  std::string nb = NormalDecimal(View(b, size_b));
  if (!na.empty() && !nb.empty()) return CompareNormalDecimals(na, nb);
  // Exactly one side is a number here: "12" against "abc" gives -1, so "12" comes first.
  if (na.empty() != nb.empty()) return na.empty() ? 1 : -1;
  int c = View(a, size_a).compare(View(b, size_b));
  // Brings compare's result down to -1, 0 or 1.
  return (c > 0) - (c < 0);
}

// Owns the statement but not the connection, which it uses for error messages.
class SqliteRows : public StoredRows {
 public:
  SqliteRows(sqlite3* db, sqlite3_stmt* st, std::string where) : db_(db), st_(st), where_(std::move(where)) {
    values_.resize(static_cast<std::size_t>(sqlite3_column_count(st)));
  }
  ~SqliteRows() override { sqlite3_finalize(st_); }

  const FieldValue* Next() override {
    // Stepping a finished statement again would start the query over, so the end is remembered.
    if (done_) return nullptr;
    int rc = sqlite3_step(st_);
    if (rc == SQLITE_DONE) {
      done_ = true;
      return nullptr;
    }
    if (rc != SQLITE_ROW) ThrowDataError("reading " + where_ + " failed: " + sqlite3_errmsg(db_));
    // The same array is refilled for every row, so a caller must be done with one row before
    // asking for the next.
    for (int i = 0; i < static_cast<int>(values_.size()); ++i) Take(i, &values_[static_cast<std::size_t>(i)]);
    return values_.data();
  }

 private:
  void Take(int i, FieldValue* v) {
    using Kind = FieldValue::Kind;
    // The type is that of the stored value, not the column's declared one, so a column may change
    // kind from row to row. Only the member that goes with the kind is set; others may keep an
    // earlier row's value.
    switch (sqlite3_column_type(st_, i)) {
      case SQLITE_INTEGER:
        v->kind = Kind::kInteger;
        v->integer = sqlite3_column_int64(st_, i);
        return;
      case SQLITE_FLOAT:
        v->kind = Kind::kNumber;
        v->number = sqlite3_column_double(st_, i);
        return;
      case SQLITE_TEXT: {
        // The text is fetched before its length, because sqlite3_column_bytes then counts the
        // bytes of that same UTF-8 form.
        const unsigned char* text = sqlite3_column_text(st_, i);
        v->kind = Kind::kText;
        v->bytes = View(text, sqlite3_column_bytes(st_, i));
        return;
      }
      case SQLITE_BLOB: {
        // An empty blob comes back as a null pointer with size 0, which View turns into an empty
        // view.
        const void* blob = sqlite3_column_blob(st_, i);
        v->kind = Kind::kBinary;
        v->bytes = View(blob, sqlite3_column_bytes(st_, i));
        return;
      }
      default:
        v->kind = Kind::kNull;
        v->bytes = std::string_view();
        return;
    }
  }

  sqlite3* db_;
  sqlite3_stmt* st_;
  std::string where_;
  std::vector<FieldValue> values_;
  bool done_ = false;
};

}  // namespace

SqliteReader::SqliteReader(const std::string& path) : path_(path) {
  afx::fs::EntryKind kind = afx::fs::EntryKind::kMissing;
  afx::fs::Error error;
  if (!afx::fs::CurrentEnv()->Inspect(path, &kind, &error)) {
    ThrowDataError("cannot look at the export " + path + ": " + error.detail);
  }
  if (kind == afx::fs::EntryKind::kMissing) ThrowDataError("there is no export " + path + ": no such file");
  if (kind == afx::fs::EntryKind::kFolder) {
    ThrowDataError(path + " is a folder: name the SQLite file of one entity's export (DEST/<entity>.sqlite)");
  }
  // A symbolic link is let through, as SQLite opens the file it points to.
  if (kind != afx::fs::EntryKind::kFile && kind != afx::fs::EntryKind::kSymlink) {
    ThrowDataError(path + " is " + afx::fs::DescribeEntryKind(kind) + ", no SQLite file of an export");
  }
  // SQLite does not read the content yet; a file that is no database is found out by the first
  // query, in HasTable below.
  if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) Fail("opening it");
  // Registered before any ordered query, since preparing a statement with an unknown collation
  // fails.
  sqlite3_create_collation_v2(db_, kTextCollation, SQLITE_UTF8, nullptr, CompareTexts, nullptr);
  sqlite3_create_collation_v2(db_, kNumberCollation, SQLITE_UTF8, nullptr, CompareNumberTexts, nullptr);
  if (!HasTable(kTablesTable)) {
    ThrowDataError(path + " holds no table " + kTablesTable + ": it is no export that tras export wrote");
  }
}

SqliteReader::~SqliteReader() { sqlite3_close(db_); }

void SqliteReader::Fail(const std::string& what) const {
  // The handle is null when SQLite could not even allocate the connection, and then there is no
  // message to ask for.
  std::string why = db_ != nullptr ? sqlite3_errmsg(db_) : "out of memory";
  ThrowDataError("reading the export " + path_ + " failed (" + what + "): " + why);
}

bool SqliteReader::HasTable(const std::string& table) { return !Columns(table).empty(); }

std::vector<StoredColumn> SqliteReader::Columns(const std::string& table) {
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db_, "SELECT name, type FROM pragma_table_info(?1)", -1, &st, nullptr) != SQLITE_OK) {
    Fail("listing the columns of " + table);
  }
  sqlite3_bind_text(st, 1, table.data(), static_cast<int>(table.size()), SQLITE_TRANSIENT);
  std::vector<StoredColumn> columns;
  int rc;
  while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    const unsigned char* name = sqlite3_column_text(st, 0);
    const unsigned char* type = sqlite3_column_text(st, 1);
    columns.push_back({name ? reinterpret_cast<const char*>(name) : "", type ? reinterpret_cast<const char*>(type) : ""});
  }
  sqlite3_finalize(st);
  // Keeps a list cut short by an error from passing as complete.
  if (rc != SQLITE_DONE) Fail("listing the columns of " + table);
  return columns;
}

std::unique_ptr<StoredRows> SqliteReader::Rows(const std::string& table, const std::vector<std::string>& columns,
                                               const std::vector<OrderColumn>& order) {
  std::string sql = "SELECT ";
  for (std::size_t i = 0; i < columns.size(); ++i) sql += (i ? ", " : "") + SqliteSink::QuoteIdentifier(columns[i]);
  // SELECT needs at least one expression; with no columns asked for, each row yields a single 1,
  // enough to count rows.
  if (columns.empty()) sql += "1";
  sql += " FROM " + SqliteSink::QuoteIdentifier(table);
  for (std::size_t i = 0; i < order.size(); ++i) {
    sql += (i ? ", " : " ORDER BY ") + SqliteSink::QuoteIdentifier(order[i].name);
    // Columns a and b ordered by a as kNumber give, quoting aside, SELECT a, b FROM t ORDER BY a
    // COLLATE tras_number. A collation affects only comparisons between texts; other stored values
    // keep SQLite's own order.
    if (order[i].as == OrderAs::kText) sql += std::string(" COLLATE ") + kTextCollation;
    if (order[i].as == OrderAs::kNumber) sql += std::string(" COLLATE ") + kNumberCollation;
  }
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) Fail("reading table " + table);
  // The cursor takes over the statement and finalizes it.
  return std::make_unique<SqliteRows>(db_, st, "table " + table + " of " + path_);
}

}  // namespace tras_host
