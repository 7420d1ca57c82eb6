#include "host/export/postgres_sink.h"

#include <libpq-fe.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "host/base/date_format.h"
#include "host/base/host_error.h"
#include "host/base/number_format.h"
#include "host/export/pg_binary_copy.h"
#include "host/export/pg_connection.h"
#include "host/export/pg_loaders.h"

namespace tras_host {
namespace {

constexpr std::size_t kCopyChunk = 1 << 18;
// A text or binary value this large goes to the loaders straight from the
// row, in pieces of kCopyChunk, rather than through the COPY buffer, so that
// no buffer on the way holds a copy of it.
constexpr std::size_t kSentDirectly = 4 * kCopyChunk;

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
  // Rows for the loaders, which frame each COPY of their own.
  void Start(PgLoaders* loaders, const std::vector<ExportColumn>* columns, const std::string* table) {
    loaders_ = loaders;
    columns_ = columns;
    table_ = table;
    copy_.Clear();
  }
  void Begin(const std::vector<Column>&) override {}
  void Row(const FieldValue* values) override;
  // Hands what is buffered to the loaders; row_goes_on: the row under way
  // goes on after it, on the same connection.
  void Flush(bool row_goes_on = false);

 private:
  void Put(const ExportColumn& column, const FieldValue& v);
  // A text or bytea value.
  void PutBytes(std::string_view bytes);
  void PutNumberText(const ExportColumn& column, std::string_view text);
  void PutNumber(const ExportColumn& column, double number);
  [[noreturn]] void Refuse(const ExportColumn& column, const std::string& what) const;

  PgLoaders* loaders_ = nullptr;
  const std::vector<ExportColumn>* columns_ = nullptr;
  const std::string* table_ = nullptr;
  PgBinaryCopy copy_;
  bool row_split_ = false;  // the row under way was sent in pieces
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
    copy_.Int64(n);
    return;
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
      if (column.kind == ColumnKind::kText) {
        PutBytes("");
      } else {
        copy_.Null();
      }
      break;
    case Kind::kText:
    case Kind::kDigits:  // an N or F value as the digits it stores
      if (number_column) {
        PutNumberText(column, v.bytes);
      } else {
        PutBytes(v.bytes);
      }
      break;
    case Kind::kBinary:
      if (column.kind != ColumnKind::kBinary) {
        Refuse(column, "holds a binary memo block, which a text column of PostgreSQL cannot hold; export the entity "
                       "into SQLite, which keeps it as a BLOB");
      }
      PutBytes(v.bytes);
      break;
    case Kind::kLogical:
      if (column.kind != ColumnKind::kLogical) Refuse(column, "holds a logical value in a column of another type");
      copy_.Bool(v.logical);
      break;
    case Kind::kInteger:
      if (column.kind == ColumnKind::kInteger) {
        copy_.Int64(v.integer);
      } else {
        PutNumberText(column, std::string_view(buf, FormatInteger(v.integer, buf)));
      }
      break;
    case Kind::kCurrency:
      PutNumberText(column, std::string_view(buf, FormatCurrency(v.integer, buf)));
      break;
    case Kind::kNumber:
      PutNumber(column, v.number);
      break;
    case Kind::kDate: {
      std::int32_t days = 0;
      // The row pipeline lets through only dates of the years 100 to 9999.
      if (!PgDaysOfSerial(v.number, &days)) Refuse(column, "holds a date with a time of day, which date cannot keep");
      copy_.Date(days);
      break;
    }
  }
}

void CopyRows::PutNumber(const ExportColumn& column, double number) {
  if (column.kind == ColumnKind::kInteger && number >= -9.2e18 && number <= 9.2e18 &&
      static_cast<double>(static_cast<std::int64_t>(number)) == number) {
    copy_.Int64(static_cast<std::int64_t>(number));
    return;
  }
  // Plain digits, however large or small: the shortest text that reads
  // back as the same double.
  char fixed[400];
  auto r = std::to_chars(fixed, fixed + sizeof fixed, number, std::chars_format::fixed);
  if (!std::isfinite(number) || r.ec != std::errc()) Refuse(column, "holds a number that is not finite");
  PutNumberText(column, std::string_view(fixed, static_cast<std::size_t>(r.ptr - fixed)));
}

void CopyRows::Row(const FieldValue* values) {
  copy_.BeginRow(static_cast<int>(columns_->size()));
  for (std::size_t i = 0; i < columns_->size(); ++i) Put((*columns_)[i], values[i]);
  if (row_split_) {
    // The rest of a row sent in pieces, on their connection.
    row_split_ = false;
    Flush();
  } else if (copy_.size() >= kCopyChunk) {
    Flush();
  }
}

void CopyRows::PutBytes(std::string_view bytes) {
  if (bytes.size() < kSentDirectly) {
    copy_.Bytes(bytes);
    return;
  }
  copy_.Length(bytes.size());
  row_split_ = true;
  Flush(true);
  for (std::size_t at = 0; at < bytes.size(); at += kCopyChunk) {
    loaders_->Send(std::string(bytes.substr(at, kCopyChunk)), true);
  }
}

void CopyRows::Flush(bool row_goes_on) {
  if (copy_.size() == 0) return;
  loaders_->Send(std::string(copy_.data(), copy_.size()), row_goes_on);
  copy_.Clear();
}

// Drops the staging schema with whatever it holds, without the server's
// notices of it (that it was not there, the tables it took along): the
// staging schema is the export's own business.
std::string DropStagingSql(const std::string& quoted_staging) {
  return "SET client_min_messages TO warning; DROP SCHEMA IF EXISTS " + quoted_staging +
         " CASCADE; RESET client_min_messages";
}

}  // namespace

struct PostgresSink::State {
  PgNotices notices;       // of every connection of the export
  PGconn* conn = nullptr;  // the export's own: names, tables and the swap
  std::string where;       // the destination, as messages name it
  std::string schema;
  std::string quoted_schema;
  std::string staging;  // where the tables are made until Commit
  std::string quoted_staging;
  bool replace = false;
  bool committed = false;
  std::string table;
  std::string quoted_table;
  std::vector<ExportColumn> columns;
  std::unique_ptr<PgLoaders> loaders;
  CopyRows rows;
  std::vector<std::string> created;  // the tables of the staging schema
  std::size_t savepoint = 0;         // the tables made before the savepoint
  std::string copied_table;          // the table of the last COPY, and its rows
  std::uint64_t copied = 0;
  bool copied_known = false;

  // Also when the constructor fails half-way: an export that is not
  // committed takes its staging schema away (a kill leaves it to the next
  // export of the schema, which takes it away first).
  ~State() {
    loaders.reset();
    if (conn == nullptr) return;
    if (!committed && !quoted_staging.empty() && PQstatus(conn) == CONNECTION_OK) {
      PQclear(PQexec(conn, DropStagingSql(quoted_staging).c_str()));
    }
    PQfinish(conn);
    notices.PassNotices();
  }

  std::string Quote(const std::string& name) const {
    char* q = PQescapeIdentifier(conn, name.data(), name.size());
    if (q == nullptr) {
      ThrowDataError("the name '" + name + "' cannot be used in PostgreSQL: " + TrimmedMessage(PQerrorMessage(conn)));
    }
    std::string text(q);
    PQfreemem(q);
    return text;
  }
  // Runs a statement; its result must have the status wanted.
  void Check(PGresult* r, ExecStatusType wanted, const std::string& what) {
    ExecStatusType status = PQresultStatus(r);
    std::string why = status == wanted ? "" : TrimmedMessage(PQresultErrorMessage(r));
    PQclear(r);
    notices.PassNotices();
    if (status != wanted) {
      ThrowDataError(what + " in " + where + " failed: " + (why.empty() ? TrimmedMessage(PQerrorMessage(conn)) : why));
    }
  }
  void Exec(const std::string& sql, const std::string& what) {
    Check(PQexec(conn, sql.c_str()), PGRES_COMMAND_OK, what);
  }
};

namespace {

// Whether a schema of that name exists; -1 when the question failed.
int SchemaExists(PGconn* conn, const std::string& schema) {
  const char* values[1] = {schema.c_str()};
  PGresult* r = PQexecParams(conn, "SELECT 1 FROM pg_namespace WHERE nspname = $1", 1, nullptr, values, nullptr,
                             nullptr, 0);
  int answer = PQresultStatus(r) != PGRES_TUPLES_OK ? -1 : PQntuples(r) > 0 ? 1 : 0;
  PQclear(r);
  return answer;
}

// Holds an advisory lock of the schema for the session, so that two exports
// into one schema never take each other's staging schema away.
void LockSchema(PGconn* conn, const std::string& schema, const std::string& where) {
  const std::string key = "tras export " + schema;
  const char* values[1] = {key.c_str()};
  PGresult* r = PQexecParams(conn, "SELECT pg_try_advisory_lock(hashtext($1))", 1, nullptr, values, nullptr, nullptr, 0);
  const bool ok = PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) == 1;
  const bool locked = ok && std::string(PQgetvalue(r, 0, 0)) == "t";
  std::string why = ok ? "" : TrimmedMessage(PQresultErrorMessage(r));
  PQclear(r);
  if (!ok) ThrowDataError("locking schema " + schema + " in " + where + " failed: " + why);
  if (!locked) {
    ThrowDataError("another export into schema " + schema + " of " + where +
                   " is running; wait for it to end, or export into another schema with --schema");
  }
}

// The connections that nobody else may take: what the server allows less
// what it keeps for superusers and what is in use; -1 when it cannot tell.
int FreeConnections(PGconn* conn) {
  PGresult* r = PQexec(conn,
                       "SELECT current_setting('max_connections')::int - "
                       "current_setting('superuser_reserved_connections')::int - (SELECT count(*) FROM pg_stat_activity)");
  int free = PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) == 1 ? std::atoi(PQgetvalue(r, 0, 0)) : -1;
  PQclear(r);
  return free;
}

// The loaders' connections: as many as asked (0: the default), never more
// than the server has free beside one for others; at least one.
std::vector<PGconn*> ConnectLoaders(const ExportDestination& dest, const std::string& where, PGconn* own,
                                    int wanted, PgNotices* notices) {
  int count = wanted > 0 ? wanted : PostgresSink::kDefaultConnections;
  const int free = FreeConnections(own);
  if (free >= 0 && count > free - 1) count = free - 1 > 1 ? free - 1 : 1;
  std::vector<PGconn*> connections;
  try {
    for (int i = 0; i < count; ++i) {
      PGconn* conn = nullptr;
      try {
        conn = PgConnect(dest, where, notices);
      } catch (const HostError&) {
        // The first loader must connect; later ones may find the server full.
        if (connections.empty()) throw;
        break;
      }
      connections.push_back(conn);
    }
  } catch (...) {
    for (PGconn* conn : connections) PQfinish(conn);
    throw;
  }
  return connections;
}

}  // namespace

std::string PostgresSink::FirstExistingSchema(const ExportDestination& dest, const std::vector<std::string>& schemas) {
  std::string where = DescribeDestination(dest);
  PgNotices notices;
  PGconn* conn = PgConnect(dest, where, &notices);
  std::string found;
  std::string failed;
  for (const std::string& schema : schemas) {
    int exists = SchemaExists(conn, schema);
    if (exists < 0) failed = "looking for schema " + schema + " in " + where + " failed: " + TrimmedMessage(PQerrorMessage(conn));
    if (exists != 0) {
      if (exists > 0) found = schema;
      break;
    }
  }
  PQfinish(conn);
  notices.PassNotices();
  if (!failed.empty()) ThrowDataError(failed);
  return found;
}

PostgresSink::PostgresSink(const ExportDestination& dest, const std::string& schema, bool replace,
                           int connections)
    : st_(std::make_unique<State>()) {
  st_->where = DescribeDestination(dest);
  st_->schema = schema;
  st_->replace = replace;
  st_->conn = PgConnect(dest, st_->where, &st_->notices);
  st_->quoted_schema = st_->Quote(schema);
  st_->staging = StagingSchemaName(schema);
  LockSchema(st_->conn, schema, st_->where);
  int found = SchemaExists(st_->conn, schema);
  if (found < 0) {
    ThrowDataError("looking for schema " + schema + " in " + st_->where + " failed: " + TrimmedMessage(PQerrorMessage(st_->conn)));
  }
  if (found > 0 && !replace) {
    ThrowUsage("schema " + schema + " exists in " + st_->where +
               ": give --replace to replace it, or another name with --schema");
  }
  // A staging schema that an export killed half-way left behind goes first.
  const std::string quoted_staging = st_->Quote(st_->staging);
  st_->Exec(DropStagingSql(quoted_staging), "taking away the staging schema " + st_->staging);
  st_->Exec("CREATE SCHEMA " + quoted_staging, "creating the staging schema " + st_->staging);
  st_->quoted_staging = quoted_staging;
  st_->loaders = std::make_unique<PgLoaders>(ConnectLoaders(dest, st_->where, st_->conn, connections, &st_->notices), st_->where);
}

PostgresSink::~PostgresSink() = default;

void (*PostgresSink::during_swap_for_testing)() = nullptr;

std::string PostgresSink::StagingSchemaName(const std::string& schema) {
  static const std::string kPrefix = "tras_staging_";
  if (kPrefix.size() + schema.size() <= kMaxIdentifierBytes) return kPrefix + schema;
  // Cut at a character, with the whole name's hash after it, so that two
  // long names sharing their start stay apart.
  std::uint32_t hash = 2166136261u;
  for (unsigned char c : schema) hash = (hash ^ c) * 16777619u;
  char tail[10];
  std::snprintf(tail, sizeof tail, "_%08x", static_cast<unsigned>(hash));
  std::size_t keep = kMaxIdentifierBytes - kPrefix.size() - 9;
  while (keep > 0 && (static_cast<unsigned char>(schema[keep]) & 0xC0) == 0x80) --keep;
  return kPrefix + schema.substr(0, keep) + tail;
}

void PostgresSink::CreateTable(const std::string& name, const std::vector<ExportColumn>& columns) {
  st_->table = name;
  st_->quoted_table = st_->quoted_staging + "." + st_->Quote(name);
  std::string sql = "CREATE TABLE " + st_->quoted_table + " (";
  for (std::size_t i = 0; i < columns.size(); ++i) {
    if (i > 0) sql += ", ";
    sql += st_->Quote(columns[i].name) + " " + DeclaredType(columns[i]);
  }
  sql += ")";
  st_->Exec(sql, "creating table " + name);
  st_->created.push_back(name);
  st_->columns = columns;
  st_->loaders->StartTable(st_->quoted_table, name);
  st_->rows.Start(st_->loaders.get(), &st_->columns, &st_->table);
}

TableWriter& PostgresSink::Rows() { return st_->rows; }

void PostgresSink::EndRows() {
  st_->copied_known = false;
  st_->rows.Flush();
  st_->copied = st_->loaders->EndTable();
  st_->copied_table = st_->table;
  st_->copied_known = true;
}

std::uint64_t PostgresSink::CountRows(const std::string& name) {
  if (st_->copied_known && st_->copied_table == name) return st_->copied;
  std::string sql = "SELECT count(*) FROM " + st_->quoted_staging + "." + st_->Quote(name);
  PGresult* r = PQexec(st_->conn, sql.c_str());
  if (PQresultStatus(r) != PGRES_TUPLES_OK || PQntuples(r) != 1) st_->Check(r, PGRES_TUPLES_OK, "counting " + name);
  std::uint64_t n = std::stoull(PQgetvalue(r, 0, 0));
  PQclear(r);
  return n;
}

void PostgresSink::Savepoint() { st_->savepoint = st_->created.size(); }

void PostgresSink::RollbackToSavepoint() {
  st_->loaders->Abort();
  st_->copied_known = false;
  while (st_->created.size() > st_->savepoint) {
    const std::string name = st_->created.back();
    st_->created.pop_back();
    st_->Exec("DROP TABLE IF EXISTS " + st_->quoted_staging + "." + st_->Quote(name), "taking out table " + name);
  }
}

void PostgresSink::ReleaseSavepoint() { st_->savepoint = st_->created.size(); }

void PostgresSink::Commit() {
  // One short transaction: readers see the old schema or the new one.
  st_->Exec("BEGIN", "putting the export in place");
  int found = SchemaExists(st_->conn, st_->schema);
  if (found < 0) {
    ThrowDataError("looking for schema " + st_->schema + " in " + st_->where + " failed: " +
                   TrimmedMessage(PQerrorMessage(st_->conn)));
  }
  if (found > 0 && !st_->replace) {
    ThrowUsage("schema " + st_->schema + " appeared in " + st_->where +
               " while the export ran: give --replace to replace it, or another name with --schema");
  }
  if (found > 0) st_->Exec("DROP SCHEMA " + st_->quoted_schema + " CASCADE", "dropping the old schema " + st_->schema);
  if (during_swap_for_testing != nullptr) during_swap_for_testing();
  st_->Exec("ALTER SCHEMA " + st_->quoted_staging + " RENAME TO " + st_->quoted_schema,
            "putting schema " + st_->schema + " in place");
  st_->Exec("COMMIT", "committing the export");
  st_->committed = true;
}

namespace {

// The row of tras_export in schema, over conn; nothing when there is none.
std::optional<std::vector<std::pair<std::string, std::string>>> ExportRowOf(PGconn* conn, const std::string& schema) {
  std::optional<std::vector<std::pair<std::string, std::string>>> row;
  const char* values[1] = {schema.c_str()};
  PGresult* found = PQexecParams(conn,
                                 "SELECT 1 FROM pg_tables WHERE schemaname = $1 AND tablename = 'tras_export'", 1,
                                 nullptr, values, nullptr, nullptr, 0);
  bool there = PQresultStatus(found) == PGRES_TUPLES_OK && PQntuples(found) == 1;
  PQclear(found);
  if (!there) return row;
  char* quoted = PQescapeIdentifier(conn, schema.data(), schema.size());
  if (quoted == nullptr) return row;
  const std::string sql = std::string("SELECT * FROM ") + quoted + ".tras_export";
  PQfreemem(quoted);
  PGresult* r = PQexec(conn, sql.c_str());
  if (PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) == 1) {
    row.emplace();
    for (int i = 0; i < PQnfields(r); ++i) row->emplace_back(PQfname(r, i), PQgetvalue(r, 0, i));
  }
  PQclear(r);
  return row;
}

}  // namespace

std::optional<std::vector<std::pair<std::string, std::string>>> PostgresSink::ReadExportRow(
    const ExportDestination& dest, const std::string& schema) {
  State st;
  st.where = DescribeDestination(dest);
  st.conn = PgConnect(dest, st.where, &st.notices);
  return ExportRowOf(st.conn, schema);
}

std::map<std::string, std::vector<std::pair<std::string, std::string>>> PostgresSink::ReadExportRows(
    const ExportDestination& dest, const std::vector<std::string>& schemas) {
  State st;
  st.where = DescribeDestination(dest);
  st.conn = PgConnect(dest, st.where, &st.notices);
  std::map<std::string, std::vector<std::pair<std::string, std::string>>> rows;
  for (const std::string& schema : schemas) {
    if (auto row = ExportRowOf(st.conn, schema)) rows.emplace(schema, std::move(*row));
  }
  return rows;
}

}  // namespace tras_host
