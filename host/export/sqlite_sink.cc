#include "host/export/sqlite_sink.h"

#include <sqlite3.h>

#include <algorithm>
#include <stdexcept>

#include "host/base/date_format.h"
#include "host/base/host_error.h"
#include "host/base/number_format.h"
#include "host/export/export_destination.h"
#include "host/export/sqlite_vfs.h"
#include "platform/afx/ending_signals.h"
#include "platform/afx/file_system.h"

namespace tras_host {
namespace {


std::string BaseOf(const std::string& path) {
  std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

const char* DeclaredType(const ExportColumn& c) {
  switch (c.kind) {
    case ColumnKind::kInteger:
    case ColumnKind::kLogical: return "INTEGER";
    case ColumnKind::kDecimal: return DecimalFitsReal(c.length, c.decimals) ? "REAL" : "TEXT";
    case ColumnKind::kBinary: return "BLOB";
    default: return "TEXT";
  }
}

// SQLite's words for the last failure of db, with the system's when a file
// failed ("database or disk is full (No space left on device)").
std::string SqliteError(sqlite3* db) {
  if (db == nullptr) return "no database";
  std::string why = sqlite3_errmsg(db);
  std::string system = LastFileError(db);
  if (!system.empty()) why += " (" + system + ")";
  return why;
}

// Writes the rows of one table through its prepared inserts: several rows
// a statement while they come (kRowsAtOnce, or fewer where SQLite's limit
// of parameters is lower; half of SQLite's work of one statement a row),
// the rest of a batch one by one when the batch ends, since the values
// stay valid only until then.
class SqliteRows : public TableWriter {
 public:
  static constexpr std::size_t kRowsAtOnce = 16;

  // insert_many inserts rows_at_once rows (null when rows_at_once is 1).
  void Start(sqlite3* db, sqlite3_stmt* insert, sqlite3_stmt* insert_many, std::size_t rows_at_once,
             const std::vector<ExportColumn>* columns, const std::string* path, std::string* broken) {
    db_ = db;
    insert_ = insert;
    insert_many_ = insert_many;
    rows_at_once_ = rows_at_once;
    columns_ = columns;
    path_ = path;
    broken_ = broken;
    pending_.resize(rows_at_once * columns->size());
    held_ = 0;
  }
  void Begin(const std::vector<Column>&) override {}
  void Row(const FieldValue* values) override;
  void EndBatch() override;

 private:
  void Bind(sqlite3_stmt* insert, int index, const ExportColumn& column, const FieldValue& v);
  void Step(sqlite3_stmt* insert);

  sqlite3* db_ = nullptr;
  sqlite3_stmt* insert_ = nullptr;       // one row
  sqlite3_stmt* insert_many_ = nullptr;  // rows_at_once_ rows
  std::size_t rows_at_once_ = 1;
  const std::vector<ExportColumn>* columns_ = nullptr;
  const std::string* path_ = nullptr;
  std::string* broken_ = nullptr;
  std::vector<FieldValue> pending_;  // the values of the rows held, row after row
  std::size_t held_ = 0;
};

void SqliteRows::Bind(sqlite3_stmt* insert, int index, const ExportColumn& column, const FieldValue& v) {
  using Kind = FieldValue::Kind;
  switch (v.kind) {
    case Kind::kNull:
      if (column.kind == ColumnKind::kText) {
        sqlite3_bind_text(insert, index, "", 0, SQLITE_STATIC);  // a blank text field is empty text
      } else {
        sqlite3_bind_null(insert, index);
      }
      return;
    case Kind::kText:
    case Kind::kDigits:  // an N or F value as the digits it stores
      sqlite3_bind_text(insert, index, v.bytes.data(), static_cast<int>(v.bytes.size()), SQLITE_STATIC);
      return;
    case Kind::kBinary:
      sqlite3_bind_blob(insert, index, v.bytes.data(), static_cast<int>(v.bytes.size()), SQLITE_STATIC);
      return;
    case Kind::kLogical:
      sqlite3_bind_int(insert, index, v.logical ? 1 : 0);
      return;
    case Kind::kInteger:
      sqlite3_bind_int64(insert, index, v.integer);
      return;
    case Kind::kCurrency: {
      char buf[kMaxNumberChars];
      std::size_t n = FormatCurrency(v.integer, buf);
      sqlite3_bind_text(insert, index, buf, static_cast<int>(n), SQLITE_TRANSIENT);
      return;
    }
    case Kind::kDate: {
      char buf[kMaxDateChars];
      std::size_t n = FormatDate(v.number, buf);
      if (n == 0) throw std::logic_error("a date outside the range of dates reached the writer");  // RowPipeline checks
      sqlite3_bind_text(insert, index, buf, static_cast<int>(n), SQLITE_TRANSIENT);
      return;
    }
    case Kind::kNumber:
      if (column.kind == ColumnKind::kInteger && v.number >= -9.2e18 && v.number <= 9.2e18 &&
          static_cast<double>(static_cast<std::int64_t>(v.number)) == v.number) {
        sqlite3_bind_int64(insert, index, static_cast<std::int64_t>(v.number));
      } else if (column.kind == ColumnKind::kDecimal && !DecimalFitsReal(column.length, column.decimals)) {
        char buf[kMaxNumberChars];
        std::size_t n = FormatNumber(v.number, buf);
        sqlite3_bind_text(insert, index, buf, static_cast<int>(n), SQLITE_TRANSIENT);
      } else {
        sqlite3_bind_double(insert, index, v.number);
      }
      return;
  }
}

void SqliteRows::Step(sqlite3_stmt* insert) {
  int rc = sqlite3_step(insert);
  sqlite3_reset(insert);
  if (rc != SQLITE_DONE) {
    *broken_ = "writing a row failed: " + SqliteError(db_);
    ThrowDataError("writing a row into " + *path_ + " failed: " + SqliteError(db_));
  }
}

void SqliteRows::Row(const FieldValue* values) {
  const std::size_t n = columns_->size();
  if (rows_at_once_ == 1) {
    for (std::size_t i = 0; i < n; ++i) Bind(insert_, static_cast<int>(i) + 1, (*columns_)[i], values[i]);
    Step(insert_);
    return;
  }
  std::copy(values, values + n, pending_.begin() + static_cast<std::ptrdiff_t>(held_ * n));
  if (++held_ < rows_at_once_) return;
  held_ = 0;
  for (std::size_t i = 0; i < rows_at_once_ * n; ++i) {
    Bind(insert_many_, static_cast<int>(i) + 1, (*columns_)[i % n], pending_[i]);
  }
  Step(insert_many_);
}

void SqliteRows::EndBatch() {
  const std::size_t n = columns_->size();
  const std::size_t held = held_;
  held_ = 0;
  for (std::size_t r = 0; r < held; ++r) {
    for (std::size_t i = 0; i < n; ++i) Bind(insert_, static_cast<int>(i) + 1, (*columns_)[i], pending_[r * n + i]);
    Step(insert_);
  }
}

}  // namespace

struct SqliteSink::State {
  std::string path;
  std::string temp;
  std::unique_ptr<afx::fs::WritableFile> temp_file;  // open until it is flushed
  bool replace = false;
  bool committed = false;
  sqlite3* db = nullptr;
  sqlite3_stmt* insert = nullptr;
  sqlite3_stmt* insert_many = nullptr;
  std::string table;
  std::vector<ExportColumn> columns;
  SqliteRows rows;
  std::vector<std::string> created;  // the tables made so far
  std::size_t savepoint = 0;         // the tables made before the savepoint

  // Set by the first failed write. The file has no journal, so after a
  // failed write (a full disk) nothing of it can be trusted: every later
  // call fails and it never becomes the destination.
  std::string broken;  // why, once it is
  std::unique_ptr<afx::TempFileGuard> guard;  // the temporary file goes also on Ctrl-C

  [[noreturn]] void Fail(const std::string& what) {
    std::string why = what + " failed: " + SqliteError(db);
    if (broken.empty()) broken = why;
    ThrowDataError(why + " (the SQLite file for " + path + "); " + path + " is left as it was");
  }
  void Exec(const std::string& sql, const std::string& what) {
    CheckWhole();
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) Fail(what);
  }
  void CheckWhole() const {
    if (!broken.empty()) {
      ThrowDataError("the SQLite file for " + path + " cannot be finished: " + broken + "; " + path +
                     " is left as it was");
    }
  }
  void FinishInsert() {
    if (insert != nullptr) sqlite3_finalize(insert);
    if (insert_many != nullptr) sqlite3_finalize(insert_many);
    insert = nullptr;
    insert_many = nullptr;
  }
  void Close() {
    FinishInsert();
    if (db != nullptr) sqlite3_close(db);
    db = nullptr;
  }
  // Also when the constructor fails half-way: the temporary file goes
  // unless it became the destination.
  ~State() {
    Close();
    temp_file.reset();
    if (!committed && !temp.empty()) afx::fs::CurrentEnv()->RemoveFile(temp, nullptr);
  }
};

std::string SqliteSink::QuoteIdentifier(const std::string& name) {
  char* quoted = sqlite3_mprintf("\"%w\"", name.c_str());
  if (quoted == nullptr) throw std::bad_alloc();
  std::string text(quoted);
  sqlite3_free(quoted);
  return text;
}

SqliteSink::SqliteSink(std::string path, bool replace) : st_(std::make_unique<State>()) {
  // Without the allocator's statistics, which take a lock on every
  // allocation; refused (and harmless) once SQLite has started.
  static const int configured = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
  (void)configured;
  st_->path = std::move(path);
  st_->replace = replace;
  if (CheckFileDestination(st_->path) == FileDestination::kFile && !replace) {
    ThrowUsage(st_->path + " exists: give --replace to replace it, or name another file");
  }
  afx::fs::Error error;
  st_->temp_file = afx::fs::CurrentEnv()->CreateUniqueFile(afx::fs::FolderOfPath(st_->path) + "/." + BaseOf(st_->path) + ".tras-",
                                                           &st_->temp, &error);
  if (!st_->temp_file) {
    ThrowDataError("cannot write beside " + st_->path + ": " + error.detail + "; the folder must exist and be writable");
  }
  st_->guard = std::make_unique<afx::TempFileGuard>(st_->temp);
  // One thread at a time uses the connection (the rows of a table on the
  // pipeline's thread, everything else on the caller's), so it needs no
  // locks of its own.
  if (sqlite3_open_v2(st_->temp.c_str(), &st_->db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, EnvVfsName()) !=
      SQLITE_OK) {
    st_->Fail("opening the database");
  }
  // The file becomes the destination only once it is whole, so it needs no
  // journal of its own; Commit flushes it before the rename. Pages of 64 KB
  // (SQLite's largest) take a bulk load in a sixteenth of the writes and
  // page splits of its default 4 KB.
  st_->Exec("PRAGMA page_size=65536; PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; PRAGMA locking_mode=EXCLUSIVE; "
            "BEGIN",
            "starting the export");
}

SqliteSink::~SqliteSink() = default;

void SqliteSink::CreateTable(const std::string& name, const std::vector<ExportColumn>& columns) {
  std::string quoted = QuoteIdentifier(name);
  std::string sql = "CREATE TABLE " + quoted + " (";
  std::string values = "(";
  for (std::size_t i = 0; i < columns.size(); ++i) {
    if (i > 0) {
      sql += ", ";
      values += ", ";
    }
    sql += QuoteIdentifier(columns[i].name) + " " + DeclaredType(columns[i]);
    values += "?";
  }
  sql += ")";
  values += ")";
  st_->Exec(sql, "creating table " + name);
  st_->created.push_back(name);
  st_->FinishInsert();
  const std::string insert = "INSERT INTO " + quoted + " VALUES ";
  if (sqlite3_prepare_v2(st_->db, (insert + values).c_str(), -1, &st_->insert, nullptr) != SQLITE_OK) {
    st_->Fail("preparing the insert into " + name);
  }
  const std::size_t limit = static_cast<std::size_t>(sqlite3_limit(st_->db, SQLITE_LIMIT_VARIABLE_NUMBER, -1));
  std::size_t at_once = std::min(SqliteRows::kRowsAtOnce, limit / std::max<std::size_t>(columns.size(), 1));
  if (at_once > 1) {
    std::string many = insert + values;
    for (std::size_t r = 1; r < at_once; ++r) many += ", " + values;
    if (sqlite3_prepare_v2(st_->db, many.c_str(), -1, &st_->insert_many, nullptr) != SQLITE_OK) {
      st_->Fail("preparing the insert into " + name);
    }
  } else {
    at_once = 1;
  }
  st_->table = name;
  st_->columns = columns;
  st_->rows.Start(st_->db, st_->insert, st_->insert_many, at_once, &st_->columns, &st_->path, &st_->broken);
}

TableWriter& SqliteSink::Rows() { return st_->rows; }

void SqliteSink::EndRows() { st_->FinishInsert(); }

std::uint64_t SqliteSink::CountRows(const std::string& name) {
  st_->CheckWhole();
  sqlite3_stmt* count = nullptr;
  std::string sql = "SELECT count(*) FROM " + QuoteIdentifier(name);
  if (sqlite3_prepare_v2(st_->db, sql.c_str(), -1, &count, nullptr) != SQLITE_OK) st_->Fail("counting " + name);
  int rc = sqlite3_step(count);
  std::uint64_t n = rc == SQLITE_ROW ? static_cast<std::uint64_t>(sqlite3_column_int64(count, 0)) : 0;
  sqlite3_finalize(count);
  if (rc != SQLITE_ROW) st_->Fail("counting " + name);
  return n;
}

// The file has no journal, so that SQLite's own ROLLBACK cannot be used:
// the savepoint is the tables made before it, and going back to it drops
// the tables made since.
void SqliteSink::Savepoint() { st_->savepoint = st_->created.size(); }

void SqliteSink::RollbackToSavepoint() {
  st_->CheckWhole();
  st_->FinishInsert();
  while (st_->created.size() > st_->savepoint) {
    const std::string name = st_->created.back();
    st_->created.pop_back();
    st_->Exec("DROP TABLE IF EXISTS " + QuoteIdentifier(name), "taking out table " + name);
  }
}

void SqliteSink::ReleaseSavepoint() { st_->savepoint = st_->created.size(); }

void SqliteSink::Commit() {
  st_->CheckWhole();
  st_->Exec("COMMIT", "committing the export");
  st_->Close();
  afx::fs::Env* env = afx::fs::CurrentEnv();
  afx::fs::Error error;
  if (!st_->temp_file->Sync(&error)) {
    ThrowDataError("flushing the SQLite file for " + st_->path + " to the disk failed: " + error.detail + "; " +
                   st_->path + " is left as it was");
  }
  st_->temp_file.reset();
  // What stands at the destination now: a link or a device put there while
  // the export ran is refused as at the start, not replaced. (Between this
  // look and the rename another program could still put one there.)
  CheckFileDestination(st_->path);
  if (!env->Rename(st_->temp, st_->path, st_->replace, &error)) {
    if (error.failure == afx::fs::Failure::kExists) {
      ThrowUsage(st_->path + " appeared while the export ran: give --replace to replace it");
    }
    ThrowDataError("putting the SQLite file in place as " + st_->path + " failed: " + error.detail + "; " +
                   st_->path + " is left as it was");
  }
  st_->committed = true;
  st_->guard.reset();
  env->SyncFolder(afx::fs::FolderOfPath(st_->path), nullptr);
}

}  // namespace tras_host
