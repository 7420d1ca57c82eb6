/*
 * Loads exported tables into one PostgreSQL schema over a single connection and inside one
 * transaction. The constructor connects, begins the transaction and makes the schema; a table then
 * goes through MarkTable, CreateTable, Rows, EndRows and KeepTable, or DropTable after a failure,
 * and Commit makes the whole visible. CreateTable leaves a COPY open, during which the connection
 * takes row data and no other statement, so EndRows or DropTable has to close it first. CopyRows
 * formats and buffers the values, and State holds the connection and the names and columns that
 * CopyRows points to.
 */
#include "cli/postgres_sink.h"

#include <libpq-fe.h>

#include <stdexcept>

#include "cli/cli_error.h"
#include "cli/date_format.h"
#include "cli/number_format.h"

namespace tras_cli {
namespace {

// A threshold, not a limit: Row sends the buffer once it holds 262144 bytes or more, so it can run
// over by the rest of the last row.
constexpr std::size_t kCopyChunk = 1 << 18;

const char* const kHex = "0123456789abcdef";

// The scale is held to the length: length 8 with 9 decimals gives numeric(8, 8), and length 0 with
// 2 decimals gives numeric(1, 0).
std::string DeclaredType(const ExportColumn& c) {
  switch (c.kind) {
    case ColumnKind::kText:
    case ColumnKind::kMemo: return "text";
    case ColumnKind::kInteger: return "bigint";
    case ColumnKind::kDecimal:
      // numeric(precision, scale): the declared length counts the sign and
      // the point, so it always has room for every stored digit.
      return "numeric(" + std::to_string(c.length < 1 ? 1 : c.length) + ", " +
             std::to_string(c.decimals < 0 ? 0 : (c.decimals > c.length ? c.length : c.decimals)) + ")";
    case ColumnKind::kDate: return "date";
    case ColumnKind::kLogical: return "boolean";
    case ColumnKind::kBinary: return "bytea";
  }
  return "text";
}

// A null message gives an empty string. libpq ends its messages with a newline, which would break
// the one-line error text.
std::string Trimmed(const char* message) {
  std::string text = message != nullptr ? message : "";
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  return text;
}

// The rows of one table as COPY text data: one line per row, tab between
// columns, \N for Null, backslash escapes in text, bytea as \x hex.
class CopyRows : public TableWriter {
 public:
  // Keeps the pointers and copies nothing, so columns and table must outlive the writing of the
  // rows. Clearing the buffer drops what a failed table may have left unsent.
  void Start(PGconn* conn, const std::vector<ExportColumn>* columns, const std::string* table) {
    conn_ = conn;
    columns_ = columns;
    table_ = table;
    buffer_.clear();
  }
  void Begin(const std::vector<Column>&) override {}
  void Row(const FieldValue* values) override;
  // Sends what is buffered.
  void Flush();

 private:
  void Put(const ExportColumn& column, const FieldValue& v);
  void PutText(std::string_view text);
  void PutHex(std::string_view bytes);
  void Append(const char* data, std::size_t n) { buffer_.append(data, n); }

  PGconn* conn_ = nullptr;
  const std::vector<ExportColumn>* columns_ = nullptr;
  const std::string* table_ = nullptr;
  std::string buffer_;
};

void CopyRows::PutText(std::string_view text) {
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    const char* escape = nullptr;
    switch (c) {
      case '\\': escape = "\\\\"; break;
      case '\t': escape = "\\t"; break;
      case '\n': escape = "\\n"; break;
      case '\r': escape = "\\r"; break;
      default: continue;
    }
    // Copies the plain stretch before the character, then its two-character escape: a tab between
    // a and b goes out as a\tb. An unescaped tab or newline would end the column or the row.
    buffer_.append(text.data() + start, i - start);
    buffer_.append(escape, 2);
    start = i + 1;
  }
  buffer_.append(text.data() + start, text.size() - start);
}

void CopyRows::PutHex(std::string_view bytes) {
  // Two backslashes, since COPY reads them as one and bytea then sees \x: the bytes 0x0a 0xff go
  // out as \\x0aff.
  buffer_.append("\\\\x", 3);
  std::size_t at = buffer_.size();
  buffer_.resize(at + 2 * bytes.size());
  for (unsigned char b : bytes) {
    buffer_[at++] = kHex[b >> 4];
    buffer_[at++] = kHex[b & 15];
  }
}

// The digits after the point of a number's text, or -1 when it has an
// exponent (which PostgreSQL then scales itself).
int FractionDigits(std::string_view text) {
  std::size_t point = text.find('.');
  if (text.find_first_of("eE") != std::string_view::npos) return -1;
  return point == std::string_view::npos ? 0 : static_cast<int>(text.size() - point - 1);
}

// numeric(length, decimals) rounds a value of more decimals without a word;
// such a value (stored against its field's declaration) is refused instead.
void CheckDecimals(const ExportColumn& column, std::string_view text, const std::string& table) {
  // With 2 decimals declared, 12.5 and 12.34 pass and 12.345 throws.
  if (column.kind != ColumnKind::kDecimal || FractionDigits(text) <= column.decimals) return;
  ThrowDataError("field " + column.name + " of table " + table + " stores " + std::string(text) + ", more decimals than its " +
                 std::to_string(column.decimals) + " declared; numeric(" + std::to_string(column.length) + ", " +
                 std::to_string(column.decimals) + ") would round it");
}

void CopyRows::Put(const ExportColumn& column, const FieldValue& v) {
  using Kind = FieldValue::Kind;
  char buf[kMaxNumberChars > kMaxDateChars ? kMaxNumberChars : kMaxDateChars];
  switch (v.kind) {
    case Kind::kNull:
      // In COPY text an empty column is an empty string, so writing nothing gives empty text while
      // \N gives NULL; a null memo is NULL.
      if (column.kind != ColumnKind::kText) buffer_.append("\\N", 2);  // a blank text field is empty text
      return;
    case Kind::kText:
    case Kind::kDigits:  // an N or F value as the digits it stores
      if (column.kind == ColumnKind::kBinary) return PutHex(v.bytes);
      CheckDecimals(column, v.bytes, *table_);
      return PutText(v.bytes);
    case Kind::kBinary:
      if (column.kind == ColumnKind::kBinary) return PutHex(v.bytes);
      ThrowDataError("field " + column.name + " of table " + *table_ +
                     " holds a binary memo block, which a text column of PostgreSQL cannot hold; export the "
                     "entity into SQLite, which keeps it as a BLOB");
    case Kind::kLogical:
      buffer_.push_back(v.logical ? 't' : 'f');
      return;
    case Kind::kInteger:
      return Append(buf, FormatInteger(v.integer, buf));
    case Kind::kCurrency:
      return Append(buf, FormatCurrency(v.integer, buf));
    case Kind::kNumber: {
      std::size_t n = FormatNumber(v.number, buf);
      if (n == 0) {
        ThrowDataError("field " + column.name + " of table " + *table_ + " holds a number that is not finite");
      }
      CheckDecimals(column, std::string_view(buf, n), *table_);
      return Append(buf, n);
    }
    case Kind::kDate: {
      std::size_t n = FormatDate(v.number, buf);
      if (n == 0) throw std::logic_error("a date outside the range of dates reached the writer");  // RowPipeline checks
      return Append(buf, n);
    }
  }
}

void CopyRows::Row(const FieldValue* values) {
  for (std::size_t i = 0; i < columns_->size(); ++i) {
    if (i > 0) buffer_.push_back('\t');
    Put((*columns_)[i], values[i]);
  }
  buffer_.push_back('\n');
  if (buffer_.size() >= kCopyChunk) Flush();
}

void CopyRows::Flush() {
  if (buffer_.empty()) return;
  // The buffer is cleared only after libpq has taken the data. The rows themselves are judged by
  // the server, whose verdict is read in EndCopy.
  if (PQputCopyData(conn_, buffer_.data(), static_cast<int>(buffer_.size())) != 1) {
    ThrowDataError("sending the rows of " + *table_ + " to PostgreSQL failed: " + Trimmed(PQerrorMessage(conn_)));
  }
  buffer_.clear();
}

}  // namespace

struct PostgresSink::State {
  PGconn* conn = nullptr;
  std::string where;  // the destination, as messages name it
  std::string schema;
  std::string quoted_schema;
  std::string table;
  std::string quoted_table;
  std::vector<ExportColumn> columns;
  CopyRows rows;
  bool copying = false;

  // Also when the constructor fails half-way. Without COMMIT the server
  // rolls everything back when the connection ends.
  ~State() {
    if (conn != nullptr) PQfinish(conn);
  }

  std::string Quote(const std::string& name) const {
    // Needs the open connection, whose encoding the escaping follows. The result has its double
    // quotes on, so my table becomes "my table"; libpq's memory is freed once the text is copied.
    char* q = PQescapeIdentifier(conn, name.data(), name.size());
    if (q == nullptr) {
      ThrowDataError("the name '" + name + "' cannot be used in PostgreSQL: " + Trimmed(PQerrorMessage(conn)));
    }
    std::string text(q);
    PQfreemem(q);
    return text;
  }
  // Runs a statement; its result must have the status wanted.
  void Check(PGresult* r, ExecStatusType wanted, const std::string& what) const {
    // Takes over r and clears it, so the caller must not use it afterwards. The message is copied
    // first because it belongs to the result; when it is empty, as for a null result, the
    // connection's message is used.
    ExecStatusType status = PQresultStatus(r);
    std::string why = status == wanted ? "" : Trimmed(PQresultErrorMessage(r));
    PQclear(r);
    if (status != wanted) {
      ThrowDataError(what + " in " + where + " failed: " + (why.empty() ? Trimmed(PQerrorMessage(conn)) : why));
    }
  }
  void Exec(const std::string& sql, const std::string& what) const {
    Check(PQexec(conn, sql.c_str()), PGRES_COMMAND_OK, what);
  }
  // Ends a COPY that is under way; the result of the COPY, when wanted.
  void EndCopy(const char* error) {
    if (!copying) return;
    // Reset before anything can throw, so that a DropTable after a failed end does not try to end
    // the COPY again.
    copying = false;
    if (PQputCopyEnd(conn, error) != 1) {
      ThrowDataError("ending the rows of " + table + " failed: " + Trimmed(PQerrorMessage(conn)));
    }
    PGresult* r = PQgetResult(conn);
    // A text in error makes the server fail the COPY, so its error result is expected and dropped
    // unread. Reading on until no result is left frees the connection for the next statement.
    if (error != nullptr) {
      PQclear(r);
      while ((r = PQgetResult(conn)) != nullptr) PQclear(r);
      return;
    }
    Check(r, PGRES_COMMAND_OK, "loading the rows of " + table);
    while ((r = PQgetResult(conn)) != nullptr) PQclear(r);
  }
};

PostgresSink::PostgresSink(const ExportDestination& dest, const std::string& schema, bool replace)
    : st_(std::make_unique<State>()) {
  st_->where = DescribeDestination(dest);
  st_->schema = schema;
  st_->conn = PQconnectdb(dest.conninfo.c_str());
  if (st_->conn == nullptr || PQstatus(st_->conn) != CONNECTION_OK) {
    std::string why = st_->conn ? Trimmed(PQerrorMessage(st_->conn)) : "out of memory";
    ThrowDataError("cannot connect to " + st_->where + ": " + why +
                   "; a password comes from ~/.pgpass, the file PGPASSFILE names, or PGPASSWORD");
  }
  // Comes before Quote, which escapes names by the encoding of the connection.
  if (PQsetClientEncoding(st_->conn, "UTF8") != 0) {
    ThrowDataError("the connection to " + st_->where + " does not take UTF-8: " + Trimmed(PQerrorMessage(st_->conn)));
  }
  st_->quoted_schema = st_->Quote(schema);
  // From here on all is undone unless Commit is reached, the drop of an old schema included.
  st_->Exec("BEGIN", "starting the export");
  const char* values[1] = {schema.c_str()};
  PGresult* r = PQexecParams(st_->conn, "SELECT 1 FROM pg_namespace WHERE nspname = $1", 1, nullptr, values, nullptr,
                             nullptr, 0);
  // Check clears r, so it is called just for a wrong status, where it throws; a good result is
  // still needed for PQntuples.
  if (PQresultStatus(r) != PGRES_TUPLES_OK) st_->Check(r, PGRES_TUPLES_OK, "looking for schema " + schema);
  bool exists = PQntuples(r) > 0;
  PQclear(r);
  if (exists && !replace) {
    ThrowUsage("schema " + schema + " exists in " + st_->where +
               ": give --replace to replace it, or another name with --schema");
  }
  if (exists) st_->Exec("DROP SCHEMA " + st_->quoted_schema + " CASCADE", "dropping the old schema " + schema);
  st_->Exec("CREATE SCHEMA " + st_->quoted_schema, "creating schema " + schema);
}

PostgresSink::~PostgresSink() = default;

void PostgresSink::CreateTable(const std::string& name, const std::vector<ExportColumn>& columns) {
  st_->table = name;
  st_->quoted_table = st_->quoted_schema + "." + st_->Quote(name);
  std::string sql = "CREATE TABLE " + st_->quoted_table + " (";
  for (std::size_t i = 0; i < columns.size(); ++i) {
    if (i > 0) sql += ", ";
    sql += st_->Quote(columns[i].name) + " " + DeclaredType(columns[i]);
  }
  sql += ")";
  st_->Exec(sql, "creating table " + name);
  // The server answers PGRES_COPY_IN when it is ready for rows. copying is set only after that, so
  // EndCopy does nothing for a table whose COPY did not start.
  st_->Check(PQexec(st_->conn, ("COPY " + st_->quoted_table + " FROM STDIN").c_str()), PGRES_COPY_IN,
             "starting the rows of " + name);
  st_->copying = true;
  st_->columns = columns;
  st_->rows.Start(st_->conn, &st_->columns, &st_->table);
}

TableWriter& PostgresSink::Rows() { return st_->rows; }

void PostgresSink::EndRows() {
  // The rest of the buffer has to be sent before the COPY is ended.
  st_->rows.Flush();
  st_->EndCopy(nullptr);
}

std::uint64_t PostgresSink::CountRows(const std::string& name) {
  std::string sql = "SELECT count(*) FROM " + st_->quoted_schema + "." + st_->Quote(name);
  PGresult* r = PQexec(st_->conn, sql.c_str());
  if (PQresultStatus(r) != PGRES_TUPLES_OK || PQntuples(r) != 1) st_->Check(r, PGRES_TUPLES_OK, "counting " + name);
  std::uint64_t n = std::stoull(PQgetvalue(r, 0, 0));
  PQclear(r);
  return n;
}

// Has to be set before CreateTable, so that a rollback to it takes out the table itself with its
// rows.
void PostgresSink::MarkTable() { st_->Exec("SAVEPOINT tras_table", "starting a table"); }

void PostgresSink::DropTable() {
  st_->EndCopy("the export of this table failed");
  // A failed statement blocks the transaction for others; rolling back to the savepoint lifts this
  // and keeps the tables finished before.
  st_->Exec("ROLLBACK TO SAVEPOINT tras_table", "taking out table " + st_->table);
}

// Drops the savepoint and keeps the table in the transaction, which stays open until Commit.
void PostgresSink::KeepTable() { st_->Exec("RELEASE SAVEPOINT tras_table", "finishing table " + st_->table); }

void PostgresSink::Commit() { st_->Exec("COMMIT", "committing the export"); }

}  // namespace tras_cli
