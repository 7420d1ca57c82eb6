/*
 * Reads one SELECT by recursive descent over its tokens and builds a Statement, with an Expr tree
 * for the WHERE. Parse makes a Parser for one call; Run takes the clauses in their fixed order,
 * and expressions go down from ParseLogical through ParseNot and ParsePredicate to ParseOperand,
 * which returns to the top for parentheses. The methods share the token position, the nesting
 * depth and the error number of the current clause, which a clause must set before it can fail.
 * Errors leave as an SqlError thrown by FailWith, so no half-built statement is returned.
 */
#include "platform/dao/sql_parser.h"

#include <iterator>
#include <utility>

#include "platform/dao/sql_error.h"
#include "platform/dao/sql_expr.h"
#include "platform/dao/sql_lexer.h"
#include "platform/dao/sql_like.h"
#include "platform/xbase/table.h"

namespace dao::sql {
namespace {

// Longest quotation of statement text in a message.
constexpr std::size_t kMaxQuote = 200;

// The words of the grammar; bare, they are never names (brackets make them
// names: [DESC]).
constexpr std::string_view kReserved[] = {
    "SELECT", "FROM", "IN", "WHERE", "ORDER", "BY",   "ASC",  "DESC",  "AND",
    "OR",     "NOT",  "LIKE", "BETWEEN", "IS", "NULL", "TRUE", "FALSE",
};

bool IsReserved(const Token& t) {
  for (std::string_view word : kReserved) {
    if (IsKeyword(t, word)) return true;
  }
  return false;
}

// `text` cut to at most kMaxQuote bytes, at a character boundary.
std::string Quote(std::string_view text) {
  if (text.size() <= kMaxQuote) return std::string(text);
  std::size_t end = kMaxQuote;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return std::string(text.substr(0, end)) + "...";
}

bool IsCompareOp(TokenKind k, CompareOp* op) {
  switch (k) {
    case TokenKind::kEq: *op = CompareOp::kEq; return true;
    case TokenKind::kNe: *op = CompareOp::kNe; return true;
    case TokenKind::kLt: *op = CompareOp::kLt; return true;
    case TokenKind::kLe: *op = CompareOp::kLe; return true;
    case TokenKind::kGt: *op = CompareOp::kGt; return true;
    case TokenKind::kGe: *op = CompareOp::kGe; return true;
    default: return false;
  }
}

// The AND and OR chain, loosest first: the operands of each level are
// expressions of the next, those of the last are NOT expressions.
struct LogicalLevel {
  std::string_view keyword;
  ExprKind kind;
};
// ParseLogical indexes this table by level, so its order is the precedence: a later entry binds
// tighter.
constexpr LogicalLevel kLogicalLevels[] = {{"OR", ExprKind::kOr}, {"AND", ExprKind::kAnd}};

// A predicate node over `left`, which it starts with.
Expr PredicateOf(ExprKind kind, Expr left, bool negated) {
  Expr node;
  node.kind = kind;
  node.offset = left.offset;
  node.negated = negated;
  node.children.push_back(std::move(left));
  return node;
}

// Holds the state of one parse. sql_ is only a view, so the statement's text must outlive the
// parser. tokens_ is filled once and not changed afterwards, which keeps the Token references from
// Peek and Next valid while pos_ moves on.
class Parser {
 public:
  explicit Parser(std::string_view sql) : sql_(sql), tokens_(Tokenize(sql)) {}

  Statement Run();

 private:
  // The current token; the last token (kEnd or kError) is never passed.
  const Token& Peek() const { return tokens_[pos_]; }
  const Token& PeekNext() const {
    return tokens_[pos_ + 1 < tokens_.size() ? pos_ + 1 : pos_];
  }
  // Returns the token it steps over. On the last one pos_ stays put, so reading on at the end
  // keeps giving kEnd or kError.
  const Token& Next() {
    const Token& t = tokens_[pos_];
    if (pos_ + 1 < tokens_.size()) ++pos_;
    return t;
  }
  bool AtKeyword(std::string_view keyword) const { return IsKeyword(Peek(), keyword); }

  // Raises the syntax error of the current clause at token `at`, with
  // `expected` saying what should have been there (empty: say nothing).
  [[noreturn]] void Fail(const Token& at, std::string_view expected = {}) const;
  [[noreturn]] void FailWith(std::size_t offset, std::string detail) const;
  void ExpectKeyword(std::string_view keyword);

  // A bare or bracketed name of a field.
  std::string ParseName(std::string_view what);
  std::string ParseTableName();

  // The clauses of Run: the column list after SELECT (FROM included), the
  // table after FROM with its IN, and WHERE and ORDER BY from their keywords.
  void ParseColumns(Statement* st);
  void ParseFrom(Statement* st);
  void ParseWhere(Statement* st);
  void ParseOrderBy(Statement* st);

  // An expression: the AND and OR chain of kLogicalLevels from `level` on.
  Expr ParseLogical(std::size_t level = 0);
  Expr ParseNot();
  // An operand, and the predicate that may follow it: a comparison from its
  // operator on, the others from their keyword on (a NOT before it read).
  Expr ParsePredicate();
  Expr ParseComparison(Expr left, CompareOp op);
  Expr ParseLike(Expr left, bool negated);
  Expr ParseBetween(Expr left, bool negated);
  Expr ParseIn(Expr left, bool negated);
  Expr ParseIsNull(Expr left);
  Expr ParseOperand();
  void Enter(const Token& at);
  void Leave() { --depth_; }

  std::string_view sql_;
  std::vector<Token> tokens_;
  std::size_t pos_ = 0;
  long code_ = dao_error::kNotSelect;  // the error number of a syntax error here
  std::size_t clause_start_ = 0;       // where the expression being parsed starts
  // Open levels of parentheses, NOT and unary minus. Enter and Leave must pair on a normal return;
  // an exception skips Leave, but it also ends the parse.
  int depth_ = 0;
};

void Parser::FailWith(std::size_t offset, std::string detail) const {
  std::string msg;
  switch (code_) {
    case dao_error::kNotSelect:
      msg = "Invalid SQL statement; expected 'DELETE', 'INSERT', 'PROCEDURE', 'SELECT', or "
            "'UPDATE'";
      break;
    case dao_error::kSyntaxInSelect:
      msg = "The SELECT statement includes a reserved word or an argument name that is "
            "misspelled or missing, or the punctuation is incorrect";
      break;
    case dao_error::kSyntaxInFrom:
      msg = "Syntax error in FROM clause";
      break;
    case dao_error::kCharactersAfterEnd:
      msg = "Characters found after end of SQL statement";
      break;
    default: {
      // The quotation runs from the clause's start to the end of the statement, so an error in
      // WHERE also shows an ORDER BY behind it.
      std::string_view clause = sql_.substr(clause_start_);
      while (!clause.empty() && (clause.back() == ' ' || clause.back() == '\t' ||
                                 clause.back() == '\r' || clause.back() == '\n' ||
                                 clause.back() == ';')) {
        clause.remove_suffix(1);
      }
      msg = "Syntax error (missing operator) in query expression '" + Quote(clause) + "'";
      break;
    }
  }
  msg += " (" + detail + " at character " + std::to_string(offset + 1) + ").";
  throw SqlError(code_, std::move(msg));
}

void Parser::Fail(const Token& at, std::string_view expected) const {
  std::string detail;
  if (at.kind == TokenKind::kError) {
    // For a kError token `text` is the reason, so the input itself is quoted from the statement,
    // from the token's start on.
    detail = at.text + ": '" + Quote(sql_.substr(at.offset)) + "'";
  } else if (at.kind == TokenKind::kEnd) {
    detail = "unexpected end of statement";
  } else {
    detail = "unexpected '" + Quote(sql_.substr(at.offset, at.length)) + "'";
  }
  if (!expected.empty()) detail += ", expected " + std::string(expected);
  FailWith(at.offset, std::move(detail));
}

void Parser::ExpectKeyword(std::string_view keyword) {
  if (!AtKeyword(keyword)) Fail(Peek(), keyword);
  Next();
}

std::string Parser::ParseName(std::string_view what) {
  const Token& t = Peek();
  // Refusing bare reserved words makes "SELECT a, FROM t" fail at FROM instead of taking it as a
  // column.
  if (t.kind == TokenKind::kName && !IsReserved(t)) return Next().text;
  if (t.kind == TokenKind::kBracketed) {
    // A ";" ends a statement; no field or table holds one, and one inside
    // brackets is the mark of text spliced into the statement.
    if (t.text.empty()) FailWith(t.offset, "empty name in brackets");
    if (t.text.find(';') != std::string::npos) FailWith(t.offset, "';' inside a name");
    return Next().text;
  }
  Fail(t, what);
}

std::string Parser::ParseTableName() {
  // Kept now, because ParseName steps past the token and the checks below report where the name
  // stood.
  const std::size_t at = Peek().offset;
  std::string name = ParseName("a table name");
  // The name becomes a file name in the folder: it must not reach outside it.
  if (name == "." || name == "..") FailWith(at, "the table name '" + name + "' is not a file");
  if (!xbase::IsPlainFileName(name)) {
    FailWith(at, "the table name '" + Quote(name) + "' is not a plain file name");
  }
  return name;
}

void Parser::Enter(const Token& at) {
  // With kMaxNesting at 200 the 200th open level passes and the 201st throws. This bounds the
  // recursion through ParseNot and ParseOperand, whose depth the input decides.
  if (++depth_ > kMaxNesting) {
    FailWith(at.offset, "nested more than " + std::to_string(kMaxNesting) + " levels deep");
  }
}

// Returns a lone operand as it is, without a wrapping node. Operands joined by the same keyword
// become children of one flat node, so "a AND b AND c" has three. In "a OR b AND c" level 0 reads
// a, sees OR, and gets its next operand from level 1, which takes "b AND c" whole: an OR over a
// and an AND.
Expr Parser::ParseLogical(std::size_t level) {
  if (level == std::size(kLogicalLevels)) return ParseNot();
  const LogicalLevel& op = kLogicalLevels[level];
  Expr first = ParseLogical(level + 1);
  if (!AtKeyword(op.keyword)) return first;
  Expr node;
  node.kind = op.kind;
  node.offset = first.offset;
  node.children.push_back(std::move(first));
  while (AtKeyword(op.keyword)) {
    Next();
    node.children.push_back(ParseLogical(level + 1));
  }
  return node;
}

// Calls itself for a repeated NOT and otherwise hands on to ParsePredicate, so NOT covers a whole
// predicate but stops at AND: "NOT a = 1 AND b = 2" negates only "a = 1".
Expr Parser::ParseNot() {
  if (!AtKeyword("NOT")) return ParsePredicate();
  Enter(Peek());
  Expr node;
  node.kind = ExprKind::kNot;
  node.offset = Next().offset;
  node.children.push_back(ParseNot());
  Leave();
  return node;
}

Expr Parser::ParsePredicate() {
  Expr left = ParseOperand();
  CompareOp op;
  if (IsCompareOp(Peek().kind, &op)) return ParseComparison(std::move(left), op);
  bool negated = false;
  // Looks one token ahead before taking the NOT, since it belongs to this operand only when LIKE,
  // BETWEEN or IN follows. Otherwise it stays unread and the parse fails on it.
  if (AtKeyword("NOT") && (IsKeyword(PeekNext(), "LIKE") || IsKeyword(PeekNext(), "BETWEEN") ||
                           IsKeyword(PeekNext(), "IN"))) {
    Next();
    negated = true;
  }
  if (AtKeyword("LIKE")) return ParseLike(std::move(left), negated);
  if (AtKeyword("BETWEEN")) return ParseBetween(std::move(left), negated);
  if (AtKeyword("IN")) return ParseIn(std::move(left), negated);
  if (AtKeyword("IS")) return ParseIsNull(std::move(left));
  return left;
}

Expr Parser::ParseComparison(Expr left, CompareOp op) {
  Next();
  Expr node = PredicateOf(ExprKind::kCompare, std::move(left), false);
  node.op = op;
  // Reads one operand, not another predicate, so in "a = b = c" the second "=" is left over and
  // the parse fails there.
  node.children.push_back(ParseOperand());
  return node;
}

Expr Parser::ParseLike(Expr left, bool negated) {
  Next();
  const Token& pattern = Peek();
  if (pattern.kind != TokenKind::kText) Fail(pattern, "a quoted pattern");
  std::string why;
  // Compiled only as a check, while the pattern's offset is at hand for the message; the node
  // keeps the text, not the compiled form.
  if (!LikePattern::Compile(pattern.text, &why)) {
    FailWith(pattern.offset, "invalid pattern string: " + why);
  }
  Expr node = PredicateOf(ExprKind::kLike, std::move(left), negated);
  node.literal = xbase::Value::Text(Next().text);
  return node;
}

Expr Parser::ParseBetween(Expr left, bool negated) {
  Next();
  Expr node = PredicateOf(ExprKind::kBetween, std::move(left), negated);
  node.children.push_back(ParseOperand());
  // This AND belongs to BETWEEN. ParseOperand stops before an AND, so in "a BETWEEN 1 AND 5 AND b
  // = 2" the second one is left for ParseLogical.
  ExpectKeyword("AND");
  node.children.push_back(ParseOperand());
  return node;
}

Expr Parser::ParseIn(Expr left, bool negated) {
  Next();
  Expr node = PredicateOf(ExprKind::kIn, std::move(left), negated);
  if (Peek().kind != TokenKind::kLParen) Fail(Peek(), "'('");
  Next();
  for (;;) {
    const Token& at = Peek();
    // ParseOperand folds a minus into a number, so "IN (-1, 2)" passes the test below, while a
    // field name fails it. An empty list fails in this call, since ")" starts no operand.
    Expr item = ParseOperand();
    if (item.kind != ExprKind::kLiteral) FailWith(at.offset, "IN takes a list of literals");
    node.children.push_back(std::move(item));
    if (Peek().kind != TokenKind::kComma) break;
    Next();
  }
  if (Peek().kind != TokenKind::kRParen) Fail(Peek(), "',' or ')'");
  Next();
  return node;
}

Expr Parser::ParseIsNull(Expr left) {
  Next();
  bool negated = false;
  if (AtKeyword("NOT")) {
    Next();
    negated = true;
  }
  ExpectKeyword("NULL");
  return PredicateOf(ExprKind::kIsNull, std::move(left), negated);
}

Expr Parser::ParseOperand() {
  const Token& t = Peek();
  Expr e;
  e.offset = t.offset;
  switch (t.kind) {
    case TokenKind::kMinus: {
      Enter(t);
      Next();
      Expr operand = ParseOperand();
      Leave();
      // Folds the sign into a number, so "- -5" ends as the literal 5, and moves the offset back
      // to the minus. Other operands, such as a field or a text, get a kNegate node.
      if (operand.kind == ExprKind::kLiteral && operand.literal.kind == xbase::ValueKind::kNumber) {
        operand.literal.number = -operand.literal.number;
        operand.offset = e.offset;
        return operand;
      }
      e.kind = ExprKind::kNegate;
      e.children.push_back(std::move(operand));
      return e;
    }
    case TokenKind::kLParen: {
      Enter(t);
      Next();
      // Starts over at the loosest level, so an OR may stand inside. The parentheses get no node
      // of their own; the grouping shows only in the shape of the tree.
      Expr inner = ParseLogical();
      if (Peek().kind != TokenKind::kRParen) Fail(Peek(), "')'");
      Next();
      Leave();
      return inner;
    }
    case TokenKind::kNumber:
      e.literal = xbase::Value::Number(Next().number);
      return e;
    case TokenKind::kText:
      e.literal = xbase::Value::Text(Next().text);
      return e;
    case TokenKind::kDate:
      e.literal = xbase::Value::Date(Next().date);
      return e;
    case TokenKind::kName:
      if (IsKeyword(t, "TRUE") || IsKeyword(t, "FALSE")) {
        e.literal = xbase::Value::Logical(IsKeyword(t, "TRUE"));
        Next();
        return e;
      }
      // The other literal cases fill in e.literal and leave e.kind at its default; NULL leaves
      // both at theirs.
      if (IsKeyword(t, "NULL")) {
        Next();
        return e;
      }
      break;
    default:
      break;
  }
  e.kind = ExprKind::kField;
  e.name = ParseName("a name, a literal or '('");
  return e;
}

Statement Parser::Run() {
  Statement st;
  code_ = dao_error::kNotSelect;
  ExpectKeyword("SELECT");
  ParseColumns(&st);
  ParseFrom(&st);
  // Each clause is tested once and in this order, so a WHERE after ORDER BY is left over and fails
  // at the check for kEnd.
  if (AtKeyword("WHERE")) ParseWhere(&st);
  if (AtKeyword("ORDER")) ParseOrderBy(&st);
  if (Peek().kind == TokenKind::kSemicolon) {
    Next();
    // Text after the ";" gets its own error number; without a ";", leftover text is reported under
    // the clause read last.
    code_ = dao_error::kCharactersAfterEnd;
  }
  if (Peek().kind != TokenKind::kEnd) Fail(Peek());
  return st;
}

void Parser::ParseColumns(Statement* st) {
  code_ = dao_error::kSyntaxInSelect;
  if (Peek().kind == TokenKind::kStar) {
    Next();
  } else {
    st->select_all = false;
    for (;;) {
      st->columns.push_back(ParseName("'*' or a column name"));
      if (Peek().kind != TokenKind::kComma) break;
      Next();
    }
  }
  ExpectKeyword("FROM");
}

void Parser::ParseFrom(Statement* st) {
  code_ = dao_error::kSyntaxInFrom;
  st->table = ParseTableName();
  if (!AtKeyword("IN")) return;
  Next();
  st->has_in = true;
  if (Peek().kind != TokenKind::kText) Fail(Peek(), "the quoted folder of IN");
  st->in_database = Next().text;
  if (Peek().kind != TokenKind::kBracketed && Peek().kind != TokenKind::kText) {
    Fail(Peek(), "the connect text of IN");
  }
  st->in_connect = Next().text;
}

void Parser::ParseWhere(Statement* st) {
  Next();
  code_ = dao_error::kSyntaxInExpression;
  clause_start_ = Peek().offset;
  st->where = std::make_shared<const Expr>(ParseLogical());
}

void Parser::ParseOrderBy(Statement* st) {
  code_ = dao_error::kSyntaxInExpression;
  // Points at ORDER until BY has been read, so that a missing BY is quoted together with its
  // ORDER.
  clause_start_ = Next().offset;
  ExpectKeyword("BY");
  clause_start_ = Peek().offset;
  for (;;) {
    OrderItem item;
    item.column = ParseName("a column name");
    if (AtKeyword("ASC")) {
      Next();
    } else if (AtKeyword("DESC")) {
      Next();
      item.descending = true;
    }
    st->order_by.push_back(std::move(item));
    if (Peek().kind != TokenKind::kComma) break;
    Next();
  }
}

}  // namespace

Statement Parse(std::string_view sql) { return Parser(sql).Run(); }

}  // namespace dao::sql
