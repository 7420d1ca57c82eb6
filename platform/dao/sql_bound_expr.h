// BoundExpr: a WHERE expression bound to the fields of one table. Names are
// field indices, every node carries the kind of value it yields (checked at
// binding, so evaluation meets no mismatch for rows of that table), and LIKE
// patterns are compiled. Callers treat it as opaque: Bind makes one,
// Matches/Evaluate/ReferencedFields use it.
#pragma once

#include <optional>
#include <utility>
#include <vector>

#include "platform/dao/sql_expr.h"
#include "platform/dao/sql_like.h"
#include "platform/xbase/value.h"

namespace dao::sql {

struct BoundNode {
  ExprKind kind = ExprKind::kLiteral;
  // The kind of value the node yields; kNull only for the Null literal (and a
  // minus applied to it). Conditions yield kLogical.
  xbase::ValueKind type = xbase::ValueKind::kNull;
  int field = -1;              // kField: index into the table's fields
  xbase::Value literal;        // kLiteral
  CompareOp op = CompareOp::kEq;
  bool negated = false;
  std::optional<LikePattern> like;  // kLike
  std::vector<BoundNode> children;
};

class BoundExpr {
 public:
  explicit BoundExpr(BoundNode root) : root_(std::move(root)) {}

  const BoundNode& root() const { return root_; }

 private:
  BoundNode root_;
};

}  // namespace dao::sql
