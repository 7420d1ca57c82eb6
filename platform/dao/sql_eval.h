// Evaluation of a bound WHERE expression over one row. Conditions use
// three-valued logic: a comparison with Null is unknown, NOT unknown is
// unknown, AND is false if any operand is false, OR true if any is true, and
// unknown otherwise when an operand is. Text compares by the collation of
// sql_collation.h ('abc' = 'ABC'); numbers exactly as doubles; logicals as
// the engine's numbers (True -1, False 0), so True < False here, unlike
// ORDER BY. BETWEEN takes its two bounds in either order.
#pragma once

#include "platform/dao/sql_bound_expr.h"
#include "platform/xbase/value.h"

namespace dao::sql {

// One row of the table a BoundExpr was bound to.
class Row {
 public:
  virtual ~Row();
  // The value of field `field_index` (an index the expression was bound
  // with). References it returns must stay valid, and unchanged, for as long
  // as one Matches or Evaluate call on this row runs.
  virtual const xbase::Value& Get(int field_index) const = 0;
};

// Whether `row` satisfies the condition: unknown counts as false. Throws
// SqlError 3464 if the row delivers a value of another kind than its field
// declares (which a table never does).
bool Matches(const BoundExpr& where, const Row& row);

// The value of `e` for `row`: a logical for a condition (Null when unknown),
// a number for a numeric operand (Null when it is Null). Bind accepts nothing
// else at the top. Throws as Matches.
xbase::Value Evaluate(const BoundExpr& e, const Row& row);

}  // namespace dao::sql
