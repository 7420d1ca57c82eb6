// Statement: a SELECT of the engine's SQL subset, parsed, and Parse, which
// reads one from its text:
//
//   SELECT * | name {, name} FROM table
//     [IN 'folder' [connect] | IN 'folder' 'connect']
//     [WHERE expression] [ORDER BY name [ASC|DESC] {, name [ASC|DESC]}] [;]
//
// Keywords and names are case-insensitive. Names are bare (ASCII letters,
// digits, "_") or in brackets, where they may hold anything but "]" and ";"
// (no field or table has a ";" in its name; one there can only come from text
// spliced into the statement). The connect text in brackets runs from "[" to
// the first "]". Nothing may follow the statement but one ";"
// and whitespace, so text spliced into a statement (a folder holding "]", a
// table name holding a clause) leaves text that fails to parse instead of
// changing what the statement reads.
//
// In WHERE: = <> < <= > >=, AND, OR, NOT, parentheses, [NOT] LIKE 'pattern'
// (see sql_like.h), [NOT] BETWEEN a AND b, [NOT] IN (literal, ...),
// IS [NOT] NULL and unary minus. NOT binds looser than the comparisons and
// tighter than AND, AND tighter than OR. Operands are names, literals
// ('text', "text", 12, 3.5, .5, #m/d/yyyy#, #yyyy-mm-dd#, True, False, Null)
// and parenthesised expressions, nested at most kMaxNesting deep.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace dao::sql {

struct Expr;

// The deepest nesting of parentheses, NOT and unary minus that an expression
// may have; deeper input is a syntax error (3075), never a stack overflow.
constexpr int kMaxNesting = 200;

struct OrderItem {
  std::string column;
  bool descending = false;
};

struct Statement {
  bool select_all = true;
  std::vector<std::string> columns;   // when !select_all, the names as written (brackets removed)
  std::string table;                  // bare table name (brackets removed)
  bool has_in = false;
  std::string in_database;            // the quoted text after IN ('' gives "")
  std::string in_connect;             // the connect text after it, brackets or quotes removed
  std::shared_ptr<const Expr> where;  // null when none
  std::vector<OrderItem> order_by;
};

// Parses one statement. Throws SqlError: 3129 when it is not a SELECT, 3141
// for a bad column list, 3131 for a bad FROM clause (including a table name
// holding a path separator, ":", ";" or a control character, or one that is
// "." or ".."), 3075 for a bad WHERE or ORDER BY (including an invalid date
// literal, an invalid LIKE pattern, nesting beyond kMaxNesting), 3142 for
// text after the closing ";". Messages quote the clause and say at which
// character the fault lies.
Statement Parse(std::string_view sql);

}  // namespace dao::sql
