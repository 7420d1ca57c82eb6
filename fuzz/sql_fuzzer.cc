// Fuzz target: the SQL statements a host may send, opened as a
// CDaoRecordset over a small fixed table (KONTA: every field type, Polish
// text, Nulls, ties, deleted records; PUSTA: the same fields, no records),
// so that parsing, binding, WHERE and ORDER BY evaluation all run. Besides
// crashes, the target checks what the rows must satisfy whatever the
// statement:
//  - a refusal carries one of the SQL layer's error numbers;
//  - the rows read the same forwards and backwards;
//  - WHERE (w), WHERE NOT (w) and WHERE (w) IS NULL split the table's rows
//    between them, each row into exactly one (three-valued logic);
//  - ORDER BY delivers the rows in the engine's order of values, file order
//    among equals;
//  - every LIKE pattern in the statement matches the texts at hand as a
//    plain backtracking matcher of the same wildcards does;
//  - the text comparison is a total order that agrees with its folded form.
// The statement is also read as a connect text, as CDaoDatabase::Open
// takes one.
//
// Input: the statement (up to its first NUL byte, as a C string ends).
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "fuzz/dao_failure.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/memory_env.h"
#include "fuzz/value_checks.h"
#include "platform/afx/file_system.h"
#include "platform/dao/dao_constants.h"
#include "platform/dao/dao_database.h"
#include "platform/dao/dao_engine.h"
#include "platform/dao/dao_recordset.h"
#include "platform/dao/sql_binder.h"
#include "platform/dao/sql_collation.h"
#include "platform/dao/sql_error.h"
#include "platform/dao/sql_expr.h"
#include "platform/dao/sql_lexer.h"
#include "platform/dao/sql_like.h"
#include "platform/dao/sql_name.h"
#include "platform/dao/sql_parser.h"
#include "platform/xbase/table.h"
#include "tests/support/dbf_writer.h"

namespace {

using dbf_testing::Cell;
using dbf_testing::DbfWriter;
using fuzzing::CatchDao;
using fuzzing::DaoFailure;

// MemoryEnv holds no drive letters. The mapping of C: to "/" set in FixedTables is what leads this
// path to /Baza/Firma01, where the table files are added, so the three places have to change
// together.
constexpr const char* kDatabase = "C:\\Baza\\Firma01";

// The fixed tables, written once by the tests' table writer.
struct Tables {
  // These strings own the bytes that the MemoryEnv files view without copying. Once AddFile has
  // been called they must not be modified, moved or freed.
  std::string konta, konta_memo, pusta, pusta_memo;
  std::vector<std::string> texts;  // every text value of KONTA, for the LIKE and collation checks
};

// Builds the writer for both tables, so KONTA and PUSTA cannot drift apart in their fields.
// `texts` is touched only when `with_rows` is true and may be null otherwise.
DbfWriter Konta(bool with_rows, std::vector<std::string>* texts) {
  DbfWriter w;
  w.Version(0xF5).CodePageMark(0x64);
  // ID has to stay the first field: Ids, CheckWhere and CheckOrder read it as column 0 of a SELECT
  // *. The order of the fields is also the order in which the cells are pushed for each record
  // below.
  w.Field(dbf_testing::NumField("ID", 4))
      .Field(dbf_testing::CharField("NAZWA", 16))
      .Field(dbf_testing::CharField("KOD", 3))
      .Field(dbf_testing::NumField("KWOTA", 10, 2))
      .Field(dbf_testing::FloatField("ILOSC", 8, 3))
      .Field(dbf_testing::LogicalField("AKTYWNY"))
      .Field(dbf_testing::DateField("DATA"))
      .Field(dbf_testing::MemoField("UWAGI"))
      .Field(dbf_testing::GeneralField("ZDJECIE"))
      .Field(dbf_testing::CharField("ŁĄKA", 5));
  if (!with_rows) return w;
  struct Row {
    const char* nazwa;
    const char* kod;
    std::optional<double> kwota, ilosc;
    std::optional<bool> aktywny;
    int y, m, d;  // y 0: no date
    const char* uwagi;
    const char* zdjecie;
    const char* laka;
    bool deleted;
  };
  // Records are numbered from 1 in this order, and 6 and 12 are marked deleted. IDs 1 and 8 share
  // their KWOTA, ILOSC, DATA and UWAGI, so that sorting on one of those leaves a tie which only
  // file order can settle.
  const Row rows[] = {
      {"abc", "A", 100.5, 0.5, true, 2005, 6, 30, "pierwszy", nullptr, "x", false},
      {"ABC", "a", -5.5, 1.0, false, 2005, 1, 1, nullptr, "\x01\x02", "łąka", false},
      {"Łódź", "B", 0.0, 2.0, std::nullopt, 1999, 12, 31, "Zażółć gęślą jaźń", nullptr, nullptr, false},
      {"łódź", "b", 1e6, -0.001, true, 0, 0, 0, "", "", "Łąka", false},
      {"ąb", "C", std::nullopt, std::nullopt, false, 2000, 2, 29, "ĄB", nullptr, "ą", false},
      {"usunięty", "A", 7.0, 7.0, true, 2005, 6, 30, "skasowany", nullptr, "y", true},
      {nullptr, nullptr, 12.25, 0.5, true, 2004, 12, 31, nullptr, nullptr, nullptr, false},
      {"zebra", "A", 100.5, 0.5, true, 2005, 6, 30, "pierwszy", nullptr, "x", false},
      {"it's", "#1", -100.0, 100.0, std::nullopt, 1900, 1, 1, "a*b?c", "\xFF", "[a]", false},
      {"Żółw", "Ż", 0.01, 3.5, false, 9999, 12, 31, "*", nullptr, "ż", false},
      {"a b", "?", 5.0, 5.0, true, 2005, 12, 31, "[!a-z]", nullptr, "-", false},
      {"Ab", "ab", 5.0, 5.0, true, 2005, 12, 31, "x", nullptr, "ab", true},
      {"10", "1", 10.0, 0.0, false, 2001, 9, 11, "10", nullptr, "10", false},
      {"2", "2", 2.0, 0.0, true, 2001, 9, 12, "2", "\x7F", "2", false},
  };
  // The number also advances over deleted records, so an ID is the record's position in the file.
  // CheckOrder relies on this when it takes ascending IDs as file order among equal rows.
  int id = 0;
  for (const Row& r : rows) {
    // A null pointer becomes a Null cell and adds nothing to `texts`, while an empty string is a
    // real text value and is collected. Texts of the deleted records are collected too.
    auto text = [texts](const char* t) -> Cell {
      if (t == nullptr) return nullptr;
      texts->push_back(t);
      return Cell::Text(t);
    };
    dbf_testing::Row cells;
    cells.push_back(++id);
    cells.push_back(text(r.nazwa));
    cells.push_back(text(r.kod));
    cells.push_back(r.kwota ? Cell(*r.kwota) : Cell());
    cells.push_back(r.ilosc ? Cell(*r.ilosc) : Cell());
    cells.push_back(r.aktywny ? Cell(*r.aktywny) : Cell());
    cells.push_back(r.y ? Cell::Date(r.y, r.m, r.d) : Cell());
    cells.push_back(text(r.uwagi));
    cells.push_back(r.zdjecie ? Cell::Binary(r.zdjecie) : Cell());
    cells.push_back(text(r.laka));
    w.Record(std::move(cells), r.deleted);
  }
  return w;
}

// Builds everything on the first call and returns the same object afterwards. It also sets the
// process-wide env, drive mapping and engine settings, so it has to run before the first database
// is opened in an input.
const Tables& FixedTables() {
  static const Tables* tables = [] {
    // Never freed: the env registered below keeps views into these strings for the rest of the
    // process.
    auto* t = new Tables;
    DbfWriter konta = Konta(true, &t->texts);
    t->konta = konta.Bytes();
    t->konta_memo = konta.MemoBytes();
    DbfWriter pusta = Konta(false, nullptr);
    t->pusta = pusta.Bytes();
    t->pusta_memo = pusta.MemoBytes();
    auto* env = new fuzzing::MemoryEnv("/Baza");
    // The strings must be complete before this point, since the env records a view of their bytes
    // as they are now. MemoryEnv compares names exactly, so the mixed case of KONTA.DBF and
    // konta.FPT can only be bridged by the code that looks the files up.
    env->AddFile("/Baza/Firma01/KONTA.DBF", t->konta);
    env->AddFile("/Baza/Firma01/konta.FPT", t->konta_memo);
    env->AddFile("/Baza/Firma01/Pusta.dbf", t->pusta);
    env->AddFile("/Baza/Firma01/pusta.fpt", t->pusta_memo);
    // A folder that exists but holds no tables, so a path can lead to a valid folder in which no
    // table is found.
    env->AddFolder("/Baza/Firma02");
    afx::fs::SetEnv(env);
    afx::fs::SetDriveMapping('C', "/");
    dao::Engine().default_code_page = 852;
    dao::Engine().deliver_deleted = false;
    return t;
  }();
  return *tables;
}

// The error numbers of a statement that is refused.
bool IsStatementError(long code) {
  // A closed list: a statement refused with a number that is not here fails the run. It is applied
  // both to what the recordset reports and to what Parse throws, so a new error number of the SQL
  // layer has to be added here.
  switch (code) {
    case dao_error::kInvalidArgument:  // an empty statement
    case dao_error::kOtherError:
    case dao_error::kTableNotFound:
    case dao_error::kNotValidPath:
    case dao_error::kTooFewParameters:
    case dao_error::kSyntaxInExpression:
    case dao_error::kNotSelect:
    case dao_error::kSyntaxInFrom:
    case dao_error::kSyntaxInSelect:
    case dao_error::kCharactersAfterEnd:
    case dao_error::kNoInstallableIsam:
    case dao_error::kTypeMismatch:
      return true;
    default:
      return false;
  }
}

// Either `failure` is set and the vectors are empty, or it is unset and each row has exactly one
// value per entry of `fields`, in the same order.
struct Result {
  std::optional<DaoFailure> failure;
  std::vector<std::vector<xbase::Value>> rows;  // every column of every row, in delivery order
  std::vector<xbase::FieldDescriptor> fields;   // of the columns, as GetFieldInfo declares them
};

// Opens `sql` and reads every row forwards, then backwards, which must agree.
Result Run(const std::string& sql) {
  // Each run opens its own database and recordset, so no state of one statement carries over into
  // the next through them. The recordset is declared after the database it points to and is
  // therefore destroyed before it.
  CDaoDatabase db;
  std::optional<DaoFailure> failure = CatchDao([&] { db.Open(kDatabase, FALSE, TRUE, "FoxPro 2.6;"); });
  // The database is the same for each statement, so a failure here is not the statement's doing
  // and is not returned as a result.
  FUZZ_CHECK(!failure, "the database did not open: " + fuzzing::Describe(failure));
  Result result;
  CDaoRecordset rs(&db);
  result.failure = CatchDao([&] { rs.Open(dbOpenSnapshot, sql.c_str()); });
  // Only a refusal at Open is an ordinary outcome that callers get to see. Once the statement has
  // opened, a failing read or move ends the run.
  if (result.failure) {
    FUZZ_CHECK(IsStatementError(result.failure->code), "\"" + sql + "\" was refused with " +
                                                           fuzzing::Describe(result.failure));
    return result;
  }
  const int columns = rs.GetFieldCount();
  for (int i = 0; i < columns; ++i) {
    // Copies what the later checks need to find columns by name: ReferenceWhere looks fields up in
    // this list, and CheckOrder hands it to ResolveColumns.
    CDaoFieldInfo info;
    rs.GetFieldInfo(i, info);
    xbase::FieldDescriptor field;
    field.name = info.m_strName.str();
    field.type = static_cast<xbase::FieldType>(info.m_chXbaseType);
    field.length = static_cast<int>(info.m_lLength);
    field.decimals = info.m_nDecimals;
    result.fields.push_back(field);
  }
  FUZZ_CHECK(columns > 0, "\"" + sql + "\" opened without columns");
  COleVariant v;
  while (!rs.IsEOF()) {
    std::vector<xbase::Value> row;
    for (int i = 0; i < columns; ++i) {
      std::optional<DaoFailure> read = CatchDao([&] { rs.GetFieldValue(i, v); });
      FUZZ_CHECK(!read, "\"" + sql + "\": reading column " + std::to_string(i) + " gave " + fuzzing::Describe(read));
      row.push_back(fuzzing::ValueOf(v));
    }
    result.rows.push_back(std::move(row));
    FUZZ_CHECK(!CatchDao([&] { rs.MoveNext(); }), "\"" + sql + "\": MoveNext failed");
  }
  // Checked only after MoveNext has reached the end, because a DAO snapshot's count is complete
  // only once its last row has been visited.
  FUZZ_CHECK(rs.GetRecordCount() == static_cast<long>(result.rows.size()), "\"" + sql + "\": the count");
  // The recordset stands at EOF here, so the first MovePrev must land on the last row. With 3 rows
  // k takes 2, 1, 0, and an empty result skips the loop. The test before the decrement keeps the
  // unsigned index from wrapping.
  for (std::size_t k = result.rows.size(); k-- > 0;) {
    FUZZ_CHECK(!CatchDao([&] { rs.MovePrev(); }), "\"" + sql + "\": MovePrev failed");
    FUZZ_CHECK(!rs.IsBOF(), "\"" + sql + "\": BOF before row " + std::to_string(k));
    for (int i = 0; i < columns; ++i) {
      FUZZ_CHECK(!CatchDao([&] { rs.GetFieldValue(i, v); }), "\"" + sql + "\": reading backwards failed");
      FUZZ_CHECK(fuzzing::VariantHolds(v, result.rows[k][static_cast<std::size_t>(i)]),
                 "\"" + sql + "\": row " + std::to_string(k) + " column " + std::to_string(i) +
                     " read backwards differs");
    }
  }
  return result;
}

// Reduces a comparison result to -1, 0 or 1, so that two results can be compared for direction
// without relying on their size.
int Sign(int v) { return (v > 0) - (v < 0); }

// The ID column (the first field) of each row of a SELECT *.
std::vector<double> Ids(const Result& r) {
  std::vector<double> ids;
  for (const auto& row : r.rows) {
    // Valid only for rows that came from a SELECT *, where column 0 is the ID. Other column lists
    // would fail here or yield numbers that are not IDs.
    FUZZ_CHECK(row[0].kind == xbase::ValueKind::kNumber, "a row without its ID");
    ids.push_back(row[0].number);
  }
  return ids;
}

// The parts of a statement that the checks rebuild statements from.
struct Clauses {
  std::string from;   // "FROM table [IN ...]"
  std::string where;  // the WHERE expression; empty when none
  std::string order;  // the ORDER BY list; empty when none
};

// Cuts the clauses out of the original text by token offsets, so the rebuilt statements keep the
// input's own spelling. Working on tokens rather than on the text means that a keyword inside a
// quoted literal is not taken for a clause.
std::optional<Clauses> SplitClauses(const std::string& sql) {
  std::vector<dao::sql::Token> tokens = dao::sql::Tokenize(sql);
  // Zero means "not found". That works because a SELECT statement has its SELECT at token 0, so
  // none of these positions can be 0 in a statement that opened.
  std::size_t from = 0, where = 0, order = 0, end = 0;
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    const dao::sql::Token& t = tokens[i];
    if (from == 0 && dao::sql::IsKeyword(t, "FROM")) from = i;
    // The first WHERE after FROM counts, and only while no ORDER has been seen. The conditions
    // also keep later repeats of a keyword from moving a position already found.
    if (from != 0 && where == 0 && order == 0 && dao::sql::IsKeyword(t, "WHERE")) where = i;
    if (from != 0 && order == 0 && dao::sql::IsKeyword(t, "ORDER")) order = i;
    // Stopping at a semicolon keeps it out of the last clause; otherwise it would end up inside
    // the parentheses that CheckWhere puts around the expression.
    if (t.kind == dao::sql::TokenKind::kSemicolon || t.kind == dao::sql::TokenKind::kEnd) {
      end = i;
      break;
    }
  }
  if (from == 0 || end == 0) return std::nullopt;
  auto text = [&](std::size_t first, std::size_t last) {
    // Runs from the start of one token to the start of another, so blanks before the second token
    // are included. They do no harm in the rebuilt statements.
    return sql.substr(tokens[first].offset, tokens[last].offset - tokens[first].offset);
  };
  Clauses c;
  // FROM ends at the first clause that follows it. For "SELECT * FROM KONTA WHERE ID > 3 ORDER BY
  // ID" the tokens give from = 2, where = 4, order = 8 and end = 11, so the parts are "FROM KONTA
  // ", "ID > 3 " and "ID".
  std::size_t from_end = where ? where : order ? order : end;
  c.from = text(from, from_end);
  if (where) c.where = text(where + 1, order ? order : end);
  if (order) c.order = text(order + 2, end);  // past ORDER BY
  return c;
}

bool IsNestingRefusal(const Result& r) {
  // The checks wrap the expression in parentheses, NOT and IS NULL, which can push a statement
  // just within the nesting limit over it. Such a refusal says nothing about the rows, so the
  // callers drop the check. The description is needed because other expression errors share the
  // number; a change to its wording must be followed here.
  return r.failure && r.failure->code == dao_error::kSyntaxInExpression &&
         r.failure->description.find("nested more than") != std::string::npos;
}

// A LIKE matcher written plainly from the wildcards' description, by
// dynamic programming over pattern and text, to compare the engine's with.
class ReferenceLike {
 public:
  // False for a pattern that the description refuses.
  bool Compile(std::string_view pattern) {
    // Appends one element per letter, wildcard or bracket list and does not clear earlier ones, so
    // an object is compiled once. After a false return the elements are incomplete and must not be
    // matched.
    std::size_t pos = 0;
    while (pos < pattern.size()) {
      const char32_t c = dao::sql::DecodeUtf8(pattern, &pos);
      Element e;
      if (c == U'*') {
        e.kind = kStar;
      } else if (c == U'?') {
        e.kind = kAny;
      } else if (c == U'#') {
        e.kind = kDigit;
      } else if (c == U'[') {
        // A byte search is enough, as "]" never occurs inside a multi-byte UTF-8 sequence. The
        // first "]" closes the list, so a list cannot contain one, and "[]" and "[!]" are refused
        // as empty.
        const std::size_t close = pattern.find(']', pos);
        if (close == std::string_view::npos) return false;
        std::string_view list = pattern.substr(pos, close - pos);
        pos = close + 1;
        e.kind = kList;
        if (!list.empty() && list[0] == '!') {
          e.negated = true;
          list.remove_prefix(1);
        }
        if (list.empty()) return false;
        std::vector<char32_t> chars;
        for (std::size_t k = 0; k < list.size();) chars.push_back(dao::sql::DecodeUtf8(list, &k));
        for (std::size_t k = 0; k < chars.size(); ++k) {
          std::uint32_t lo = dao::sql::CollationWeight(chars[k]), hi = lo;
          // A dash makes a range only with a character on both sides; elsewhere it stands for
          // itself. "[a-c-e]" gives the range a to c, then "-" and "e" as single characters, since
          // the range has used up its three characters before the second dash is looked at.
          if (k + 2 < chars.size() && chars[k + 1] == U'-') {
            hi = dao::sql::CollationWeight(chars[k + 2]);
            // The ends are compared by collation weight, not by code point, so a range is reversed
            // or not according to the sort order of the letters.
            if (hi < lo) return false;
            k += 2;
          }
          e.ranges.emplace_back(lo, hi);
        }
      } else {
        e.kind = kLetter;
        e.weight = dao::sql::CollationWeight(c);
      }
      elements_.push_back(std::move(e));
    }
    return true;
  }

  // The whole text must be matched, not a part of it. Time and memory grow with pattern length
  // times text length, however many stars there are, where plain backtracking could take
  // exponentially long.
  bool Matches(std::string_view text) const {
    std::vector<char32_t> chars;
    for (std::size_t k = 0; k < text.size();) chars.push_back(dao::sql::DecodeUtf8(text, &k));
    const std::size_t n = elements_.size(), m = chars.size();
    // can[i * (m + 1) + j]: elements i.. match chars j..
    can_.assign((n + 1) * (m + 1), 0);
    auto at = [m](std::size_t i, std::size_t j) { return i * (m + 1) + j; };
    // The base case: no elements left and no characters left is a match. With no elements but
    // characters remaining the cells stay 0.
    can_[at(n, m)] = 1;
    // Filled from the end, because a cell depends on the row for the next element and, for a star,
    // also on the next character in its own row. Going upwards in either index would read cells
    // not yet computed.
    for (std::size_t i = n; i-- > 0;) {
      const Element& e = elements_[i];
      for (std::size_t j = m + 1; j-- > 0;) {
        if (e.kind == kStar) {
          // A star either ends here, leaving character j to the next element, or takes character j
          // and stays. For "a*" on "abc" the star's row becomes 1 throughout, from j = 3 down to j
          // = 0; then "a" matches character 0 and reads the star's cell at j = 1, which gives a
          // match.
          can_[at(i, j)] = can_[at(i + 1, j)] || (j < m && can_[at(i, j + 1)]);
        } else {
          can_[at(i, j)] = j < m && One(e, chars[j]) && can_[at(i + 1, j + 1)];
        }
      }
    }
    return can_[at(0, 0)];
  }

 private:
  enum Kind { kLetter, kAny, kDigit, kList, kStar };
  struct Element {
    Kind kind = kLetter;
    bool negated = false;
    std::uint32_t weight = 0;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> ranges;
  };
  static bool One(const Element& e, char32_t c) {
    switch (e.kind) {
      case kLetter: return dao::sql::CollationWeight(c) == e.weight;
      case kAny: return true;
      // Only the ASCII digits count; digits of other scripts do not match "#".
      case kDigit: return c >= U'0' && c <= U'9';
      case kList: {
        const std::uint32_t w = dao::sql::CollationWeight(c);
        bool in = false;
        for (const auto& [lo, hi] : e.ranges) in = in || (w >= lo && w <= hi);
        // Differs from `negated` exactly when a plain list contains the character or a negated one
        // does not.
        return in != e.negated;
      }
      case kStar: break;
    }
    return false;
  }
  std::vector<Element> elements_;
  // Scratch space that Matches resizes and clears on each call, kept to reuse its memory. Because
  // a const method writes to it, one object must not be used from two threads at once.
  mutable std::vector<char> can_;
};

// WHERE evaluated plainly from the description in sql_eval.h, over one row
// of the table's values, to compare the engine's evaluation with.
class ReferenceWhere {
 public:
  // The numbers are used as indexes: CheckWhere files each row under its outcome, and its arrays
  // of statement forms and results follow this same order.
  enum Outcome { kFalse = 0, kTrue = 1, kUnknown = 2 };

  // Keeps references only, so both vectors must outlive the object. They must come from the same
  // Result, as the value of field i is read from position i of the row.
  ReferenceWhere(const std::vector<xbase::FieldDescriptor>& fields, const std::vector<xbase::Value>& row)
      : fields_(fields), row_(row) {}

  // Works together with Value: Truth asks Value for operands, and Value comes back to Truth when
  // an operand is itself a condition.
  Outcome Truth(const dao::sql::Expr& e) const {
    using dao::sql::ExprKind;
    switch (e.kind) {
      case ExprKind::kLiteral:
      case ExprKind::kField:
      case ExprKind::kNegate: {
        const xbase::Value v = Value(e);
        if (v.is_null()) return kUnknown;
        if (v.kind == xbase::ValueKind::kLogical) return v.logical ? kTrue : kFalse;
        return v.number != 0 ? kTrue : kFalse;
      }
      case ExprKind::kNot:
        return Not(Truth(e.children[0]));
      case ExprKind::kAnd:
      case ExprKind::kOr: {
        // One false settles an AND and one true settles an OR, whatever the other terms are, even
        // unknown ones. Without a decisive term a single unknown makes the whole unknown: False
        // AND Null is false, but True AND Null is unknown.
        const Outcome decisive = e.kind == ExprKind::kAnd ? kFalse : kTrue;
        bool unknown = false;
        for (const dao::sql::Expr& c : e.children) {
          const Outcome t = Truth(c);
          if (t == decisive) return decisive;
          unknown = unknown || t == kUnknown;
        }
        return unknown ? kUnknown : Not(decisive);
      }
      case ExprKind::kCompare: {
        const std::optional<int> c = Compare(Value(e.children[0]), Value(e.children[1]));
        if (!c) return kUnknown;
        switch (e.op) {
          case dao::sql::CompareOp::kEq: return Of(*c == 0);
          case dao::sql::CompareOp::kNe: return Of(*c != 0);
          case dao::sql::CompareOp::kLt: return Of(*c < 0);
          case dao::sql::CompareOp::kLe: return Of(*c <= 0);
          case dao::sql::CompareOp::kGt: return Of(*c > 0);
          case dao::sql::CompareOp::kGe: return Of(*c >= 0);
        }
        return kUnknown;
      }
      case ExprKind::kLike: {
        const xbase::Value v = Value(e.children[0]);
        if (v.is_null()) return kUnknown;
        ReferenceLike like;
        // The statement has already opened, so the engine accepted this pattern; a refusal by the
        // reference means that the two disagree on which patterns are valid.
        FUZZ_CHECK(like.Compile(e.literal.bytes), "a statement opened with the bad pattern " + e.literal.bytes);
        return Of(like.Matches(v.bytes) != e.negated);
      }
      case ExprKind::kBetween: {
        const xbase::Value x = Value(e.children[0]), a = Value(e.children[1]), b = Value(e.children[2]);
        // The bounds may come in either order. For 7 BETWEEN 10 AND 5 the comparison of the bounds
        // gives 1, so the lower test uses 5 and the upper 10, and the result is true. A Null bound
        // gives unknown even where the other bound alone would rule the value out.
        const std::optional<int> lo_hi = Compare(a, b);
        if (x.is_null() || !lo_hi) return kUnknown;
        const std::optional<int> above = Compare(x, *lo_hi <= 0 ? a : b), below = Compare(x, *lo_hi <= 0 ? b : a);
        if (!above || !below) return kUnknown;
        const Outcome t = Of(*above >= 0 && *below <= 0);
        return e.negated ? Not(t) : t;
      }
      case ExprKind::kIn: {
        const xbase::Value x = Value(e.children[0]);
        if (x.is_null()) return kUnknown;
        Outcome t = kFalse;
        // A Null in the list makes the result unknown but does not end the search, as a later
        // equal item still makes it true. 2 IN (Null, 2) goes from unknown to true; 1 IN (Null, 2)
        // stays unknown, and so does its NOT IN.
        for (std::size_t i = 1; i < e.children.size() && t != kTrue; ++i) {
          const std::optional<int> c = Compare(x, Value(e.children[i]));
          if (!c) {
            t = kUnknown;
          } else if (*c == 0) {
            t = kTrue;
          }
        }
        return e.negated ? Not(t) : t;
      }
      case ExprKind::kIsNull:
        // This test is never unknown. An operand that is a condition with an unknown outcome
        // arrives here as Null, which is how (w) IS NULL selects the rows that neither w nor NOT
        // (w) delivers.
        return Of(Value(e.children[0]).is_null() != e.negated);
    }
    return kUnknown;
  }

 private:
  static Outcome Of(bool b) { return b ? kTrue : kFalse; }
  // Unknown stays unknown under negation; only true and false change places.
  static Outcome Not(Outcome t) { return t == kUnknown ? t : t == kTrue ? kFalse : kTrue; }

  // An operand's value; a condition gives a logical, or Null when unknown.
  xbase::Value Value(const dao::sql::Expr& e) const {
    using dao::sql::ExprKind;
    switch (e.kind) {
      case ExprKind::kLiteral:
        return e.literal;
      case ExprKind::kField:
        for (std::size_t i = 0; i < fields_.size(); ++i) {
          // Names are matched by the folded comparison, so spellings that fold alike find the same
          // field, and the first such field wins.
          if (dao::sql::CompareTextFolded(e.name, fields_[i].name) == 0) return row_[i];
        }
        FUZZ_CHECK(false, "a statement opened with the unknown name " + e.name);
        return {};
      case ExprKind::kNegate: {
        xbase::Value v = Value(e.children[0]);
        if (!v.is_null()) v.number = -v.number;
        return v;
      }
      default: {
        const Outcome t = Truth(e);
        return t == kUnknown ? xbase::Value::Null() : xbase::Value::Logical(t == kTrue);
      }
    }
  }

  // Text by its folded collation, numbers and logicals (True -1, False 0)
  // as numbers, dates by day; nullopt with a Null.
  static std::optional<int> Compare(const xbase::Value& a, const xbase::Value& b) {
    using xbase::ValueKind;
    if (a.is_null() || b.is_null()) return std::nullopt;
    // With True as -1, True sorts below False, and a logical can be compared directly with a
    // number: True equals -1, not 1.
    auto number = [](const xbase::Value& v) { return v.kind == ValueKind::kLogical ? (v.logical ? -1.0 : 0.0) : v.number; };
    if (a.kind == ValueKind::kText && b.kind == ValueKind::kText) return Sign(dao::sql::CompareTextFolded(a.bytes, b.bytes));
    if (a.kind == ValueKind::kDate && b.kind == ValueKind::kDate) return (a.date > b.date) - (a.date < b.date);
    const double x = number(a), y = number(b);
    return (x > y) - (x < y);
  }

  const std::vector<xbase::FieldDescriptor>& fields_;
  const std::vector<xbase::Value>& row_;
};

// WHERE (w), NOT (w) and (w) IS NULL deliver, in file order, the rows for
// which the reference evaluation of w is true, false and unknown.
void CheckWhere(const Clauses& c, const dao::sql::Expr& where) {
  // Each statement selects all columns, whatever the input selected, so that the ID is at hand and
  // every field the expression names is in the row.
  const std::string base = "SELECT * " + c.from;
  Result all = Run(base);
  if (all.failure) return;
  Result yes = Run(base + " WHERE (" + c.where + ")");
  // The parentheses matter: without them NOT would apply only to the first term of an expression
  // such as a OR b.
  Result no = Run(base + " WHERE NOT (" + c.where + ")");
  Result unknown = Run(base + " WHERE (" + c.where + ") IS NULL");
  if (IsNestingRefusal(yes) || IsNestingRefusal(no) || IsNestingRefusal(unknown)) return;
  FUZZ_CHECK(!yes.failure && !no.failure && !unknown.failure,
             "WHERE " + c.where + " opened, but not its negation or IS NULL: " + fuzzing::Describe(yes.failure) +
                 ", " + fuzzing::Describe(no.failure) + ", " + fuzzing::Describe(unknown.failure));
  // The IDs the reference expects, one list per Outcome. The rows of the plain SELECT come in file
  // order, so each list is in file order as well, and comparing whole vectors below checks the
  // order of delivery together with the choice of rows.
  std::vector<double> want[3];
  for (const std::vector<xbase::Value>& row : all.rows) {
    want[static_cast<int>(ReferenceWhere(all.fields, row).Truth(where))].push_back(row[0].number);
  }
  const char* const forms[3] = {"NOT (w)", "(w)", "(w) IS NULL"};
  // Must stay in the order of Outcome and of `forms`: false, true, unknown.
  const Result* got[3] = {&no, &yes, &unknown};
  for (int k = 0; k < 3; ++k) {
    std::vector<double> ids = Ids(*got[k]);
    FUZZ_CHECK(ids == want[k], "WHERE " + std::string(forms[k]) + " for w = " + c.where + " delivers " +
                                   std::to_string(ids.size()) + " rows, the reference " +
                                   std::to_string(want[k].size()) + (ids.size() == want[k].size() ? " (others)" : ""));
  }
}

// ORDER BY delivers rows in the engine's order, file (ID) order among equals.
void CheckOrder(const Clauses& c, const std::vector<dao::sql::OrderItem>& items) {
  std::string sql = "SELECT * " + c.from;
  if (!c.where.empty()) sql += " WHERE " + c.where;
  sql += " ORDER BY " + c.order;
  Result sorted = Run(sql);
  if (IsNestingRefusal(sorted)) return;
  FUZZ_CHECK(!sorted.failure, "\"" + sql + "\" did not open: " + fuzzing::Describe(sorted.failure));
  std::vector<std::string> names;
  for (const dao::sql::OrderItem& item : items) names.push_back(item.column);
  // Gives the column position of each ORDER BY item, so keys[k] belongs to items[k]. The lookup
  // uses the fields of this SELECT * result and not those of the input's own column list.
  std::vector<int> keys = dao::sql::ResolveColumns(names, sorted.fields);
  // Comparing neighbours is enough, since an order that holds between each row and the next holds
  // across the whole result. Results of no row or one row pass without a comparison.
  for (std::size_t i = 1; i < sorted.rows.size(); ++i) {
    const auto& a = sorted.rows[i - 1];
    const auto& b = sorted.rows[i];
    int order = 0;
    for (std::size_t k = 0; k < keys.size() && order == 0; ++k) {
      order = dao::sql::CompareValues(a[static_cast<std::size_t>(keys[k])], b[static_cast<std::size_t>(keys[k])]);
      // Only the comparison of this key is reversed. The tie rule below stays ascending by ID, so
      // under KWOTA DESC the records 1 and 8, both 100.5, still come in the order 1, 8.
      if (items[k].descending) order = -order;
    }
    FUZZ_CHECK(order < 0 || (order == 0 && a[0].number < b[0].number),
               "\"" + sql + "\" delivers row ID " + std::to_string(a[0].number) + " before ID " +
                   std::to_string(b[0].number));
  }
}

void CheckLike(const std::vector<std::string>& patterns, const std::vector<std::string>& texts) {
  for (const std::string& p : patterns) {
    // Together with the same limit on the texts this bounds the reference's table at 65 by 65
    // cells for a pair, which keeps a long input from spending its time here.
    if (p.size() > 64) continue;
    std::string why;
    std::optional<dao::sql::LikePattern> engine = dao::sql::LikePattern::Compile(p, &why);
    ReferenceLike reference;
    const bool valid = reference.Compile(p);
    // Both sides must agree on whether the pattern is valid at all. Past the next line this also
    // guarantees that `engine` holds a pattern.
    FUZZ_CHECK(engine.has_value() == valid, "LIKE '" + p + "' is " + (valid ? "refused: " + why : "accepted"));
    if (!valid) continue;
    for (const std::string& t : texts) {
      if (t.size() > 64) continue;
      const bool got = engine->Matches(t), want = reference.Matches(t);
      FUZZ_CHECK(got == want, "'" + t + "' LIKE '" + p + "' gave " + (got ? "True" : "False"));
    }
  }
}

// The statement's literals against each other and the table's texts:
// pairs must compare antisymmetrically and agree with the folded order,
// triples transitively. (The table's texts among themselves never change.)
void CheckCollation(const std::vector<std::string>& literals, const std::vector<std::string>& texts) {
  // The triple loop below grows with the square of this number. With 6 literals and the table's 50
  // texts it visits 6 * 6 * 56 = 2016 triples, each in two arrangements.
  const std::size_t nl = std::min<std::size_t>(literals.size(), 6);
  // Pointers into the two argument vectors, neither of which changes while they are in use. The
  // first `nl` entries are the literals, so literals are compared with each other and with
  // themselves as well as with the table's texts.
  std::vector<const std::string*> all;
  for (std::size_t i = 0; i < nl; ++i) all.push_back(&literals[i]);
  for (const std::string& t : texts) all.push_back(&t);
  for (std::size_t i = 0; i < nl; ++i) {
    const std::string& a = literals[i];
    for (const std::string* pb : all) {
      const std::string& b = *pb;
      const int ab = dao::sql::CompareText(a, b), ba = dao::sql::CompareText(b, a);
      const int folded = dao::sql::CompareTextFolded(a, b);
      // CompareText may return 0 only for identical strings. Texts that merely fold alike must
      // still get a fixed order, the same from both sides.
      FUZZ_CHECK(Sign(ab) == -Sign(ba) && (ab == 0) == (a == b),
                 "CompareText('" + a + "', '" + b + "') is " + std::to_string(ab) + ", reversed " + std::to_string(ba));
      // The folded form may call two texts equal that CompareText separates, but it must never
      // order them the other way round.
      FUZZ_CHECK(folded == 0 || Sign(folded) == Sign(ab), "CompareText and its folded form disagree on '" + a +
                                                              "' and '" + b + "'");
      FUZZ_CHECK(Sign(folded) == -Sign(dao::sql::CompareTextFolded(b, a)), "the folded comparison is not antisymmetric");
    }
    for (std::size_t j = 0; j < nl; ++j) {
      const std::string& b = literals[j];
      for (const std::string* pc : all) {
        const std::string& c = *pc;
        // a <= b <= c, and the same through the table text c in the middle.
        for (const auto& [x, y, z] : {std::make_tuple(&a, &b, &c), std::make_tuple(&a, &c, &b)}) {
          if (dao::sql::CompareText(*x, *y) <= 0 && dao::sql::CompareText(*y, *z) <= 0) {
            FUZZ_CHECK(dao::sql::CompareText(*x, *z) <= 0, "CompareText is not transitive over '" + *x + "', '" +
                                                               *y + "', '" + *z + "'");
          }
          if (dao::sql::CompareTextFolded(*x, *y) <= 0 && dao::sql::CompareTextFolded(*y, *z) <= 0) {
            FUZZ_CHECK(dao::sql::CompareTextFolded(*x, *z) <= 0, "the folded comparison is not transitive over '" +
                                                                     *x + "', '" + *y + "', '" + *z + "'");
          }
        }
      }
    }
  }
}

// The text literals of a statement, and the LIKE patterns in its WHERE.
void CollectTexts(const std::string& sql, std::vector<std::string>* texts) {
  // Takes the literals from anywhere in the statement, and bracketed tokens too. The caller uses
  // each of them as a LIKE pattern, whether or not it stood after LIKE, which exercises the
  // matcher with many more patterns.
  for (const dao::sql::Token& t : dao::sql::Tokenize(sql)) {
    if (t.kind == dao::sql::TokenKind::kText || t.kind == dao::sql::TokenKind::kBracketed) texts->push_back(t.text);
  }
}

std::string Trimmed(std::string_view s) {
  const char* blanks = " \t\r\n";
  std::size_t b = s.find_first_not_of(blanks);
  // A string of blanks only has no first character to start from and gives an empty result, before
  // the subtraction below could work with an invalid position.
  if (b == std::string_view::npos) return {};
  return std::string(s.substr(b, s.find_last_not_of(blanks) - b + 1));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const Tables& tables = FixedTables();
  const char* begin = reinterpret_cast<const char*>(data);
  // Without a NUL byte the search ends at `size` and the whole input is used. The copy also
  // supplies the terminating NUL that the raw data lacks and that c_str() needs later.
  const std::string sql(begin, static_cast<std::size_t>(std::find(begin, begin + size, '\0') - begin));

  Result opened = Run(sql);

  // The statement as the recordset reads it: a bare name means all of that table.
  std::string statement = Trimmed(sql);
  // Needed because Parse and SplitClauses work on a full SELECT. From here on the checks use this
  // expanded text, while Run was given the input as it came.
  if (dao::sql::IsTableNameAlone(statement)) statement = "SELECT * FROM " + statement;
  std::optional<dao::sql::Statement> parsed;
  try {
    parsed = dao::sql::Parse(statement);
  } catch (const dao::sql::SqlError& e) {
    FUZZ_CHECK(IsStatementError(e.code), "Parse raised " + std::to_string(e.code) + ": " + e.what());
    // Whatever Parse refuses, the recordset must refuse with the same number, except that an empty
    // statement may get a different one. The reverse is not required: a statement can parse and
    // still be refused later, for example because its table does not exist.
    FUZZ_CHECK(statement.empty() || (opened.failure && opened.failure->code == e.code),
               "Parse refused \"" + statement + "\" with " + std::to_string(e.code) + ", the recordset gave " +
                   fuzzing::Describe(opened.failure));
  }
  if (parsed && !opened.failure) {
    std::optional<Clauses> clauses = SplitClauses(statement);
    FUZZ_CHECK(clauses.has_value(), "a statement that opened has no FROM clause");
    // SplitClauses finds WHERE by keyword and Parse by grammar. A non-empty clause text is taken
    // to mean that the parsed statement has its expression, which is dereferenced here.
    if (!clauses->where.empty()) CheckWhere(*clauses, *parsed->where);
    if (!clauses->order.empty()) CheckOrder(*clauses, parsed->order_by);
  }

  std::vector<std::string> literals;
  CollectTexts(statement, &literals);
  // The patterns are also matched against the statement's own literals, so an input can supply
  // both a pattern and a text made to fit it.
  std::vector<std::string> texts = literals;
  texts.insert(texts.end(), tables.texts.begin(), tables.texts.end());
  CheckLike(literals, texts);
  CheckCollation(literals, tables.texts);

  // The same text as the connect text of a database.
  CDaoDatabase db;
  std::optional<DaoFailure> failure = CatchDao([&] { db.Open("", FALSE, TRUE, sql.c_str()); });
  if (failure) {
    // A connect text has a shorter list of permitted errors than a statement, because no SQL is
    // parsed when a database is opened.
    FUZZ_CHECK(failure->code == dao_error::kNoInstallableIsam || failure->code == dao_error::kOtherError ||
                   failure->code == dao_error::kNotValidPath,
               "the connect text \"" + sql + "\" gave " + fuzzing::Describe(failure));
  } else {
    // A successful open must leave the database on a folder that exists in the env. The folder is
    // resolved again from its reported name, so the name itself has to be usable and not just the
    // open.
    std::optional<afx::fs::Resolved> folder = afx::fs::Resolve(db.GetFolder().str());
    FUZZ_CHECK(folder && folder->is_directory, "a database opened on no folder: " + db.GetFolder().str());
  }
  return 0;
}
