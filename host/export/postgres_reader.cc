/*
 * Streams the tables of an export back from one schema over a single libpq connection.
 * PostgresReader connects, fixes the session's output formats and builds a SELECT from the column
 * types it looks up; PostgresRows then fetches the result row by row and decodes the server's text
 * into FieldValues. Both work on the same connection and share the reading_ flag, which is set
 * while a query streams. A stream must be read to its end or destroyed before the next lookup or
 * query, and destroyed before the reader goes.
 */
#include "host/export/pg_connection.h"
#include "host/export/postgres_reader.h"

#include <libpq-fe.h>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <map>

#include "host/base/decimal_text.h"
#include "host/base/host_error.h"
#include "host/export/export_plan.h"
#include "platform/afx/calendar.h"
#include "platform/dao/sql_collation.h"

namespace tras_host {
namespace {


// A character below U+0800 (all that the collation's map holds) as UTF-8.
void AppendUtf8(char32_t c, std::string* out) {
  if (c < 0x80) {
    *out += static_cast<char>(c);
    return;
  }
  *out += static_cast<char>(0xC0 | (c >> 6));
  *out += static_cast<char>(0x80 | (c & 0x3F));
}

// How a column's text from the server becomes a value.
enum class Decode { kText, kInteger, kNumeric, kDate, kLogical, kBytes };

// Knows the type names as information_schema spells them; any other type, or the empty name of a
// column not found, is read as text.
Decode DecodeOf(const std::string& type) {
  if (type == "bigint" || type == "integer" || type == "smallint") return Decode::kInteger;
  if (type == "numeric") return Decode::kNumeric;
  if (type == "date") return Decode::kDate;
  if (type == "boolean") return Decode::kLogical;
  if (type == "bytea") return Decode::kBytes;
  return Decode::kText;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The rows of one running query. The array Next returns, and the bytes its values point to, hold
// until the next call of Next or the destructor.
class PostgresRows : public StoredRows {
 public:
  PostgresRows(PGconn* conn, bool* reading, std::vector<Decode> decode, std::string where)
      : conn_(conn), reading_(reading), decode_(std::move(decode)), where_(std::move(where)) {
    values_.resize(decode_.size());
    buffers_.resize(decode_.size());
  }
  ~PostgresRows() override {
    PQclear(row_);
    if (!done_) {
      // Left before its end: the rest of the query is cancelled and drained,
      // so that the connection can run the next one.
      if (PGcancel* cancel = PQgetCancel(conn_)) {
        // PQcancel's answer is not looked at: if the request fails, the drain below just reads
        // more rows.
        char why[256];
        PQcancel(cancel, why, sizeof why);
        PQfreeCancel(cancel);
      }
      while (PGresult* r = PQgetResult(conn_)) PQclear(r);
    }
    *reading_ = false;
  }

  const FieldValue* Next() override {
    PQclear(row_);
    row_ = nullptr;
    if (done_) return nullptr;
    PGresult* r = PQgetResult(conn_);
    // Single-row mode gives one result a row, then an empty PGRES_TUPLES_OK; a null result counts
    // as that end too.
    ExecStatusType status = r ? PQresultStatus(r) : PGRES_TUPLES_OK;
    if (status == PGRES_SINGLE_TUPLE) {
      row_ = r;
      for (std::size_t i = 0; i < decode_.size(); ++i) Take(static_cast<int>(i));
      return values_.data();
    }
    std::string why = status == PGRES_TUPLES_OK ? "" : TrimmedMessage(PQresultErrorMessage(r));
    PQclear(r);
    while (PGresult* rest = PQgetResult(conn_)) PQclear(rest);
    // Set before the throw, so that the destructor does not cancel or drain a query that is over.
    done_ = true;
    *reading_ = false;
    if (!why.empty()) ThrowDataError("reading " + where_ + " failed: " + why);
    return nullptr;
  }

 private:
  void Take(int i) {
    using Kind = FieldValue::Kind;
    FieldValue& v = values_[static_cast<std::size_t>(i)];
    v = FieldValue{};
    if (PQgetisnull(row_, 0, i)) return;
    std::string_view text(PQgetvalue(row_, 0, i), static_cast<std::size_t>(PQgetlength(row_, 0, i)));
    std::string& own = buffers_[static_cast<std::size_t>(i)];
    switch (decode_[static_cast<std::size_t>(i)]) {
      case Decode::kText:
        v.kind = Kind::kText;
        v.bytes = text;
        return;
      case Decode::kInteger: {
        auto r = std::from_chars(text.data(), text.data() + text.size(), v.integer);
        v.kind = r.ec == std::errc() ? Kind::kInteger : Kind::kText;
        v.bytes = text;
        return;
      }
      case Decode::kNumeric:
        own = NormalDecimal(text);
        v.kind = own.empty() ? Kind::kText : Kind::kDigits;  // NaN stays as the server writes it
        v.bytes = own.empty() ? text : std::string_view(own);
        return;
      case Decode::kDate: {
        int y = 0, m = 0, d = 0;
        // Takes the plain ISO form: "2024-03-05" has 10 characters, while "infinity" has 8 and
        // "0044-03-15 BC" has 13.
        if (text.size() == 10 && std::sscanf(std::string(text).c_str(), "%4d-%2d-%2d", &y, &m, &d) == 3 &&
            afx::calendar::IsValidDate(y, m, d)) {
          v.kind = Kind::kDate;
          v.number = afx::calendar::SerialFromDate(y, m, d);
        } else {
          v.kind = Kind::kText;  // outside the range of dates: shown as the server writes it
          v.bytes = text;
        }
        return;
      }
      case Decode::kLogical:
        v.kind = Kind::kLogical;
        v.logical = text == std::string_view("t");
        return;
      case Decode::kBytes:
        own.clear();
        // Starts past the \x that hex output puts first: \x4a6f gives the bytes 4A and 6F, and \x
        // alone gives none.
        for (std::size_t k = 2; k + 1 < text.size(); k += 2) {
          own += static_cast<char>(HexDigit(text[k]) << 4 | HexDigit(text[k + 1]));
        }
        v.kind = Kind::kBinary;
        v.bytes = own;
        return;
    }
  }

  PGconn* conn_;
  bool* reading_;
  std::vector<Decode> decode_;
  std::string where_;
  // Owned; text values point into it, so it is cleared only when the next row is asked for or the
  // object goes.
  PGresult* row_ = nullptr;
  std::vector<FieldValue> values_;
  std::vector<std::string> buffers_;
  bool done_ = false;
};

}  // namespace

const std::pair<std::string, std::string>& PostgresReader::CollationMap() {
  static const std::pair<std::string, std::string> map = [] {
    // Every character below the end of the collation's letters whose weight
    // is not its own code: the letters (their weights in rank order) and
    // the other characters there (weighed after every letter, by code).
    std::map<std::uint32_t, std::vector<char32_t>> by_weight;
    for (char32_t c = 0x41; c < 0x180; ++c) {
      std::uint32_t w = dao::sql::CollationWeight(c);
      if (w != c) by_weight[w].push_back(c);
    }
    // Each weight becomes one code point from U+0080 up, in weight order:
    // below U+0180, where the characters that keep their code start, and
    // above every ASCII character that keeps its own.
    std::pair<std::string, std::string> texts;
    char32_t next = 0x80;
    for (const auto& [weight, chars] : by_weight) {
      for (char32_t c : chars) {
        // Both texts get one character a step, because translate pairs them by position.
        AppendUtf8(c, &texts.first);
        AppendUtf8(next, &texts.second);
      }
      // Advances once a weight, not once a character: the first weight's characters become U+0080,
      // the next weight's U+0081, so characters of equal weight compare equal.
      ++next;
    }
    // next is one past the last code given out, so 0x180 itself still fits: room for 256 weights.
    if (next > 0x180) std::abort();  // the collation outgrew the room below U+0180
    return texts;
  }();
  return map;
}

PostgresReader::PostgresReader(const ExportDestination& dest, const std::string& schema) : schema_(schema) {
  where_ = "schema " + schema + " of " + DescribeDestination(dest);
  conn_ = PQconnectdb(dest.conninfo.c_str());
  if (conn_ == nullptr || PQstatus(conn_) != CONNECTION_OK) {
    std::string why = conn_ ? TrimmedMessage(PQerrorMessage(conn_)) : "out of memory";
    ThrowDataError("cannot connect to " + DescribeDestination(dest) + ": " + why +
                   "; a password comes from ~/.pgpass, the file PGPASSFILE names, or PGPASSWORD");
  }
  if (PQsetClientEncoding(conn_, "UTF8") != 0) Fail("choosing UTF-8");
  // PQexec stops at the first statement that fails and returns the last result, so one check
  // covers the four. Take depends on the ISO dates and the hex bytea.
  PGresult* r = PQexec(conn_,
                       "SET default_transaction_read_only = on; SET DateStyle = ISO; SET bytea_output = hex; "
                       "SET standard_conforming_strings = on");
  bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
  PQclear(r);
  if (!ok) Fail("setting up the session");
  // A missing schema and a missing table look the same here: neither lists any columns.
  if (!HasTable(kTablesTable)) {
    ThrowDataError(where_ + " holds no table " + kTablesTable +
                   ": there is no such schema, or it is no export that tras export wrote");
  }
}

PostgresReader::~PostgresReader() { PQfinish(conn_); }

void PostgresReader::Fail(const std::string& what) const {
  ThrowDataError("reading the export in " + where_ + " failed (" + what + "): " + TrimmedMessage(PQerrorMessage(conn_)));
}

// Adds the double quotes and doubles those inside: a"b becomes "a""b".
std::string PostgresReader::Quote(const std::string& name) const {
  char* q = PQescapeIdentifier(conn_, name.data(), name.size());
  if (q == nullptr) Fail("quoting the name " + name);
  std::string text(q);
  PQfreemem(q);
  return text;
}

// A table without columns, or one the role has no rights on, counts as absent.
bool PostgresReader::HasTable(const std::string& table) { return !Columns(table).empty(); }

std::vector<StoredColumn> PostgresReader::Columns(const std::string& table) {
  // The connection runs one query at a time, and PQexecParams would throw away the rows still to
  // come. This guards Rows too, which calls Columns first.
  if (reading_) throw std::logic_error("a PostgreSQL export was asked for columns while its rows streamed");
  const char* params[2] = {schema_.c_str(), table.c_str()};
  PGresult* r = PQexecParams(conn_,
                             "SELECT column_name, data_type FROM information_schema.columns "
                             "WHERE table_schema = $1 AND table_name = $2 ORDER BY ordinal_position",
                             2, nullptr, params, nullptr, nullptr, 0);
  if (PQresultStatus(r) != PGRES_TUPLES_OK) {
    PQclear(r);
    Fail("listing the columns of " + table);
  }
  std::vector<StoredColumn> columns;
  for (int i = 0; i < PQntuples(r); ++i) columns.push_back({PQgetvalue(r, i, 0), PQgetvalue(r, i, 1)});
  PQclear(r);
  return columns;
}

std::unique_ptr<StoredRows> PostgresReader::Rows(const std::string& table, const std::vector<std::string>& columns,
                                                 const std::vector<OrderColumn>& order) {
  std::map<std::string, std::string> types;
  for (const StoredColumn& c : Columns(table)) types[c.name] = c.declared;
  std::vector<Decode> decode;
  std::string sql = "SELECT ";
  for (std::size_t i = 0; i < columns.size(); ++i) {
    sql += (i ? ", " : "") + Quote(columns[i]);
    decode.push_back(DecodeOf(types[columns[i]]));
  }
  if (columns.empty()) sql += "1";
  sql += " FROM " + Quote(schema_) + "." + Quote(table);
  bool collated = false;
  for (std::size_t i = 0; i < order.size(); ++i) {
    std::string column = Quote(order[i].name);
    sql += i ? ", " : " ORDER BY ";
    // translate takes text, so a text order on a column of another type falls back to that type's
    // own order.
    if (order[i].as == OrderAs::kText && types[order[i].name] == "text") {
      // COLLATE "C" compares bytes, which in UTF-8 is code point order. The plain column as second
      // key settles texts that translate alike.
      sql += "translate(" + column + ", $1, $2) COLLATE \"C\" NULLS FIRST, " + column + " COLLATE \"C\" NULLS FIRST";
      collated = true;
    } else {
      sql += column + " NULLS FIRST";
    }
  }
  const std::pair<std::string, std::string>& map = CollationMap();
  const char* params[2] = {map.first.c_str(), map.second.c_str()};
  // The two parameters go along only when the statement names $1 and $2; the server refuses
  // parameters that a statement does not use.
  int sent = collated ? PQsendQueryParams(conn_, sql.c_str(), 2, nullptr, params, nullptr, nullptr, 0)
                      : PQsendQuery(conn_, sql.c_str());
  // Single-row mode must be chosen right after sending, before any result is fetched. The send
  // does not wait for the server's answer, so an error in the statement shows up in the first
  // Next.
  if (sent == 0 || PQsetSingleRowMode(conn_) == 0) Fail("reading table " + table);
  reading_ = true;
  return std::make_unique<PostgresRows>(conn_, &reading_, std::move(decode), "table " + table + " of " + where_);
}

}  // namespace tras_host
