#include "host/export/postgres_sink.h"

#include <libpq-fe.h>

#include <charconv>
#include <cmath>

#include "host/base/date_format.h"
#include "host/base/host_error.h"
#include "host/base/number_format.h"
#include "host/export/pg_binary_copy.h"

namespace tras_host {
namespace {

constexpr std::size_t kCopyChunk = 1 << 18;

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

std::string Trimmed(const char* message) {
  std::string text = message != nullptr ? message : "";
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  return text;
}

// The digits after the point of a number's text, its trailing zeros aside
// (numeric keeps "1.50" in numeric(5, 1) as 1.5, which loses nothing).
int FractionDigits(std::string_view text) {
  std::size_t point = text.find('.');
  if (point == std::string_view::npos) return 0;
  std::size_t end = text.size();
  while (end > point + 1 && text[end - 1] == '0') --end;
  return static_cast<int>(end - point - 1);
}

// numeric(length, decimals) rounds a value of more decimals without a word;
// such a value (stored against its field's declaration) is refused instead.
void CheckDecimals(const ExportColumn& column, std::string_view text, const std::string& table) {
  if (FractionDigits(text) <= column.decimals) return;
  ThrowDataError("field " + column.name + " of table " + table + " stores " + std::string(text) + ", more decimals than its " +
                 std::to_string(column.decimals) + " declared; numeric(" + std::to_string(column.length) + ", " +
                 std::to_string(column.decimals) + ") would round it");
}

// The rows of one table as binary COPY data (PgBinaryCopy), each value in
// its column's type: numbers from their exact text, dates as days, text and
// bytes as they are.
class CopyRows : public TableWriter {
 public:
  void Start(PGconn* conn, const std::vector<ExportColumn>* columns, const std::string* table) {
    conn_ = conn;
    columns_ = columns;
    table_ = table;
    copy_.Clear();
    copy_.Header();
  }
  void Begin(const std::vector<Column>&) override {}
  void Row(const FieldValue* values) override;
  // Sends what is buffered; with last, the end of the data too.
  void Flush(bool last = false);

 private:
  void Put(const ExportColumn& column, const FieldValue& v);
  void PutNumberText(const ExportColumn& column, std::string_view text);
  [[noreturn]] void Refuse(const ExportColumn& column, const std::string& what) const;

  PGconn* conn_ = nullptr;
  const std::vector<ExportColumn>* columns_ = nullptr;
  const std::string* table_ = nullptr;
  PgBinaryCopy copy_;
};

void CopyRows::Refuse(const ExportColumn& column, const std::string& what) const {
  ThrowDataError("field " + column.name + " of table " + *table_ + " " + what);
}

// A number given as text (the stored digits, or the shortest text of the
// engine's double) into a bigint or numeric column.
void CopyRows::PutNumberText(const ExportColumn& column, std::string_view text) {
  if (column.kind == ColumnKind::kInteger) {
    std::int64_t n = 0;
    auto r = std::from_chars(text.data(), text.data() + text.size(), n);
    if (r.ec != std::errc() || r.ptr != text.data() + text.size()) {
      Refuse(column, "stores " + std::string(text) + ", which is no whole number of up to 18 digits for bigint");
    }
    return copy_.Int64(n);
  }
  CheckDecimals(column, text, *table_);
  if (!copy_.Numeric(text)) Refuse(column, "stores " + std::string(text) + ", which is no decimal number");
}

void CopyRows::Put(const ExportColumn& column, const FieldValue& v) {
  using Kind = FieldValue::Kind;
  char buf[kMaxNumberChars > kMaxDateChars ? kMaxNumberChars : kMaxDateChars];
  bool number_column = column.kind == ColumnKind::kInteger || column.kind == ColumnKind::kDecimal;
  switch (v.kind) {
    case Kind::kNull:
      // A blank text field is empty text.
      return column.kind == ColumnKind::kText ? copy_.Bytes("") : copy_.Null();
    case Kind::kText:
    case Kind::kDigits:  // an N or F value as the digits it stores
      if (number_column) return PutNumberText(column, v.bytes);
      return copy_.Bytes(v.bytes);
    case Kind::kBinary:
      if (column.kind == ColumnKind::kBinary) return copy_.Bytes(v.bytes);
      Refuse(column, "holds a binary memo block, which a text column of PostgreSQL cannot hold; export the entity "
                     "into SQLite, which keeps it as a BLOB");
    case Kind::kLogical:
      if (column.kind != ColumnKind::kLogical) Refuse(column, "holds a logical value in a column of another type");
      return copy_.Bool(v.logical);
    case Kind::kInteger:
      if (column.kind == ColumnKind::kInteger) return copy_.Int64(v.integer);
      return PutNumberText(column, std::string_view(buf, FormatInteger(v.integer, buf)));
    case Kind::kCurrency:
      return PutNumberText(column, std::string_view(buf, FormatCurrency(v.integer, buf)));
    case Kind::kNumber: {
      if (column.kind == ColumnKind::kInteger && v.number >= -9.2e18 && v.number <= 9.2e18 &&
          static_cast<double>(static_cast<std::int64_t>(v.number)) == v.number) {
        return copy_.Int64(static_cast<std::int64_t>(v.number));
      }
      // Plain digits, however large or small: the shortest text that reads
      // back as the same double.
      char fixed[400];
      auto r = std::to_chars(fixed, fixed + sizeof fixed, v.number, std::chars_format::fixed);
      if (!std::isfinite(v.number) || r.ec != std::errc()) Refuse(column, "holds a number that is not finite");
      return PutNumberText(column, std::string_view(fixed, static_cast<std::size_t>(r.ptr - fixed)));
    }
    case Kind::kDate: {
      std::int32_t days = 0;
      // The row pipeline lets through only dates of the years 100 to 9999.
      if (!PgDaysOfSerial(v.number, &days)) Refuse(column, "holds a date with a time of day, which date cannot keep");
      return copy_.Date(days);
    }
  }
}

void CopyRows::Row(const FieldValue* values) {
  copy_.BeginRow(static_cast<int>(columns_->size()));
  for (std::size_t i = 0; i < columns_->size(); ++i) Put((*columns_)[i], values[i]);
  if (copy_.size() >= kCopyChunk) Flush();
}

void CopyRows::Flush(bool last) {
  if (last) copy_.Trailer();
  if (copy_.size() == 0) return;
  if (PQputCopyData(conn_, copy_.data(), static_cast<int>(copy_.size())) != 1) {
    ThrowDataError("sending the rows of " + *table_ + " to PostgreSQL failed: " + Trimmed(PQerrorMessage(conn_)));
  }
  copy_.Clear();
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
  std::string copied_table;  // the table of the last COPY, and its rows
  std::uint64_t copied = 0;
  bool copied_known = false;

  // Also when the constructor fails half-way. Without COMMIT the server
  // rolls everything back when the connection ends.
  ~State() {
    if (conn != nullptr) PQfinish(conn);
  }

  std::string Quote(const std::string& name) const {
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
    copying = false;
    if (PQputCopyEnd(conn, error) != 1) {
      ThrowDataError("ending the rows of " + table + " failed: " + Trimmed(PQerrorMessage(conn)));
    }
    PGresult* r = PQgetResult(conn);
    if (error != nullptr) {
      PQclear(r);
      while ((r = PQgetResult(conn)) != nullptr) PQclear(r);
      return;
    }
    // The server's count of the rows the COPY stored in the table, which is
    // new in this transaction: what a count(*) would find, without a scan.
    const char* stored = PQcmdTuples(r);
    copied = stored != nullptr && *stored != '\0' ? std::stoull(stored) : 0;
    copied_known = stored != nullptr && *stored != '\0';
    copied_table = table;
    Check(r, PGRES_COMMAND_OK, "loading the rows of " + table);
    while ((r = PQgetResult(conn)) != nullptr) PQclear(r);
  }
};

namespace {

// Connects *conn (which the caller frees) in UTF-8. Throws a data error when
// that fails; the message names the destination without its connection text.
void Connect(const ExportDestination& dest, const std::string& where, PGconn** conn) {
  *conn = PQconnectdb(dest.conninfo.c_str());
  if (*conn == nullptr || PQstatus(*conn) != CONNECTION_OK) {
    std::string why = *conn ? Trimmed(PQerrorMessage(*conn)) : "out of memory";
    ThrowDataError("cannot connect to " + where + ": " + why +
                   "; a password comes from ~/.pgpass, the file PGPASSFILE names, or PGPASSWORD");
  }
  if (PQsetClientEncoding(*conn, "UTF8") != 0) {
    ThrowDataError("the connection to " + where + " does not take UTF-8: " + Trimmed(PQerrorMessage(*conn)));
  }
}

// Whether a schema of that name exists; -1 when the question failed.
int SchemaExists(PGconn* conn, const std::string& schema) {
  const char* values[1] = {schema.c_str()};
  PGresult* r = PQexecParams(conn, "SELECT 1 FROM pg_namespace WHERE nspname = $1", 1, nullptr, values, nullptr,
                             nullptr, 0);
  int answer = PQresultStatus(r) != PGRES_TUPLES_OK ? -1 : PQntuples(r) > 0 ? 1 : 0;
  PQclear(r);
  return answer;
}

}  // namespace

std::string PostgresSink::FirstExistingSchema(const ExportDestination& dest, const std::vector<std::string>& schemas) {
  PGconn* conn = nullptr;
  std::string where = DescribeDestination(dest);
  std::string found;
  try {
    Connect(dest, where, &conn);
    for (const std::string& schema : schemas) {
      int exists = SchemaExists(conn, schema);
      if (exists < 0) ThrowDataError("looking for schema " + schema + " in " + where + " failed: " + Trimmed(PQerrorMessage(conn)));
      if (exists > 0) {
        found = schema;
        break;
      }
    }
  } catch (...) {
    if (conn != nullptr) PQfinish(conn);
    throw;
  }
  PQfinish(conn);
  return found;
}

PostgresSink::PostgresSink(const ExportDestination& dest, const std::string& schema, bool replace)
    : st_(std::make_unique<State>()) {
  st_->where = DescribeDestination(dest);
  st_->schema = schema;
  Connect(dest, st_->where, &st_->conn);
  st_->quoted_schema = st_->Quote(schema);
  st_->Exec("BEGIN", "starting the export");
  int found = SchemaExists(st_->conn, schema);
  if (found < 0) {
    ThrowDataError("looking for schema " + schema + " in " + st_->where + " failed: " + Trimmed(PQerrorMessage(st_->conn)));
  }
  bool exists = found > 0;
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
  st_->Check(PQexec(st_->conn, ("COPY " + st_->quoted_table + " FROM STDIN WITH (FORMAT binary)").c_str()), PGRES_COPY_IN,
             "starting the rows of " + name);
  st_->copying = true;
  st_->columns = columns;
  st_->rows.Start(st_->conn, &st_->columns, &st_->table);
}

TableWriter& PostgresSink::Rows() { return st_->rows; }

void PostgresSink::EndRows() {
  st_->rows.Flush(true);
  st_->EndCopy(nullptr);
}

std::uint64_t PostgresSink::CountRows(const std::string& name) {
  if (st_->copied_known && st_->copied_table == name) return st_->copied;
  std::string sql = "SELECT count(*) FROM " + st_->quoted_schema + "." + st_->Quote(name);
  PGresult* r = PQexec(st_->conn, sql.c_str());
  if (PQresultStatus(r) != PGRES_TUPLES_OK || PQntuples(r) != 1) st_->Check(r, PGRES_TUPLES_OK, "counting " + name);
  std::uint64_t n = std::stoull(PQgetvalue(r, 0, 0));
  PQclear(r);
  return n;
}

void PostgresSink::MarkTable() { st_->Exec("SAVEPOINT tras_table", "starting a table"); }

void PostgresSink::DropTable() {
  st_->EndCopy("the export of this table failed");
  st_->Exec("ROLLBACK TO SAVEPOINT tras_table", "taking out table " + st_->table);
}

void PostgresSink::KeepTable() { st_->Exec("RELEASE SAVEPOINT tras_table", "finishing table " + st_->table); }

void PostgresSink::Commit() { st_->Exec("COMMIT", "committing the export"); }

std::optional<std::vector<std::pair<std::string, std::string>>> PostgresSink::ReadExportRow(
    const ExportDestination& dest, const std::string& schema) {
  State st;
  st.where = DescribeDestination(dest);
  Connect(dest, st.where, &st.conn);
  std::optional<std::vector<std::pair<std::string, std::string>>> row;
  const char* values[1] = {schema.c_str()};
  PGresult* found = PQexecParams(st.conn,
                                 "SELECT 1 FROM pg_tables WHERE schemaname = $1 AND tablename = 'tras_export'", 1,
                                 nullptr, values, nullptr, nullptr, 0);
  bool there = PQresultStatus(found) == PGRES_TUPLES_OK && PQntuples(found) == 1;
  PQclear(found);
  if (!there) return row;
  PGresult* r = PQexec(st.conn, ("SELECT * FROM " + st.Quote(schema) + ".tras_export").c_str());
  if (PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) == 1) {
    row.emplace();
    for (int i = 0; i < PQnfields(r); ++i) row->emplace_back(PQfname(r, i), PQgetvalue(r, 0, i));
  }
  PQclear(r);
  return row;
}

}  // namespace tras_host
