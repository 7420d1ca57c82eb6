// Expr: one node of a parsed WHERE expression, before its names are bound to
// a table. AND and OR nodes hold all operands of a run ("a OR b OR c" is one
// node with three children), so a long flat condition is a shallow tree; the
// parser bounds the nesting of the rest.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/xbase/value.h"

namespace dao::sql {

enum class ExprKind {
  kLiteral,  // literal
  kField,    // name
  kNegate,   // -children[0]
  kNot,      // NOT children[0]
  kAnd,      // children[0] AND children[1] AND ...
  kOr,       // children[0] OR children[1] OR ...
  kCompare,  // children[0] op children[1]
  kLike,     // children[0] [NOT] LIKE pattern (a text literal, in `literal`)
  kBetween,  // children[0] [NOT] BETWEEN children[1] AND children[2]
  kIn,       // children[0] [NOT] IN (children[1], ...), each a literal
  kIsNull,   // children[0] IS [NOT] NULL
};

enum class CompareOp { kEq, kNe, kLt, kLe, kGt, kGe };

struct Expr {
  ExprKind kind = ExprKind::kLiteral;
  xbase::Value literal;        // kLiteral; kLike: the pattern
  std::string name;            // kField, brackets removed
  CompareOp op = CompareOp::kEq;
  bool negated = false;        // NOT LIKE, NOT BETWEEN, NOT IN, IS NOT NULL
  std::vector<Expr> children;
  std::size_t offset = 0;      // where the node's text starts in the statement
};

}  // namespace dao::sql
