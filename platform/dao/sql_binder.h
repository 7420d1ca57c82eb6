// Binding of parsed names to the fields of one table: a WHERE expression
// becomes a BoundExpr with its types checked, and ORDER BY or column-list
// names become field indices. Names compare case-insensitively; the first
// field of a name wins.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/dao/sql_bound_expr.h"
#include "platform/xbase/field.h"

namespace dao::sql {

struct Expr;

// Binds `e` to `fields`. The result does not refer to `e` or `fields`.
// Throws SqlError 3061 ("Too few parameters"), naming every name that is no
// field, before any type check; then 3464 for a type mismatch found from the
// field types and literal kinds alone:
//  - comparisons, BETWEEN and IN need operands of one kind (text: C, M;
//    numbers: N, F; dates: D; logicals: L), except that logicals compare with
//    numbers (True is -1, False 0); Null goes with any kind;
//  - G and P fields (binary) take part only in IS [NOT] NULL;
//  - LIKE needs text; unary minus a number;
//  - AND, OR, NOT and the whole condition need a logical or a number
//    (a number is true when not 0).
std::unique_ptr<BoundExpr> Bind(const Expr& e, const std::vector<xbase::FieldDescriptor>& fields);

// The indices of the fields that `where` reads, ascending, each once: what a
// row must decode for Matches to evaluate it.
std::vector<int> ReferencedFields(const BoundExpr& where);

// The field index of each name in `names`. Throws SqlError 3061 naming every
// name that is no field.
std::vector<int> ResolveColumns(const std::vector<std::string>& names,
                                const std::vector<xbase::FieldDescriptor>& fields);

}  // namespace dao::sql
