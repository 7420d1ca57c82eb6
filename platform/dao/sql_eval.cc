/*
 * Evaluates a bound expression by walking its tree recursively: EvalTruth handles conditions,
 * EvalValue handles operands, and each calls the other where a condition holds operands or serves
 * as one. Comparisons yield an optional sign, which becomes a three-valued Truth, so Null travels
 * upwards as unknown until the top. There Matches turns unknown into false, while Evaluate returns
 * it as Null. Nothing is kept between calls; computed values live in scratch variables owned by
 * the calling function.
 */
#include "platform/dao/sql_eval.h"

#include <cmath>
#include <optional>

#include "platform/dao/sql_collation.h"
#include "platform/dao/sql_error.h"

namespace dao::sql {
namespace {

using xbase::Value;
using xbase::ValueKind;

enum class Truth { kFalse, kTrue, kUnknown };

Truth Not(Truth t) {
  if (t == Truth::kUnknown) return t;
  return t == Truth::kTrue ? Truth::kFalse : Truth::kTrue;
}

[[noreturn]] void RowMismatch(const Value& a, const Value& b) {
  throw SqlError(dao_error::kTypeMismatch,
                 "Data type mismatch in criteria expression (a row holds values of kinds " +
                     std::to_string(static_cast<int>(a.kind)) + " and " +
                     std::to_string(static_cast<int>(b.kind)) + " where its fields declare others).");
}

bool IsNumeric(const Value& v) {
  return v.kind == ValueKind::kNumber || v.kind == ValueKind::kLogical;
}
// True reads as -1, so a logical field compared with the number -1 is equal when it is true.
double AsNumber(const Value& v) {
  if (v.kind == ValueKind::kLogical) return v.logical ? -1.0 : 0.0;
  return v.number;
}

// <0, 0, >0, or nullopt when either side is Null (or a NaN).
std::optional<int> Compare(const Value& a, const Value& b) {
  // Tested before the kinds, so a Null beside a value of any kind gives unknown and does not reach
  // RowMismatch.
  if (a.is_null() || b.is_null()) return std::nullopt;
  if (a.kind == ValueKind::kText && b.kind == ValueKind::kText) {
    return CompareTextFolded(a.bytes, b.bytes);
  }
  if (a.kind == ValueKind::kDate && b.kind == ValueKind::kDate) {
    return (a.date > b.date) - (a.date < b.date);
  }
  if (IsNumeric(a) && IsNumeric(b)) {
    const double x = AsNumber(a), y = AsNumber(b);
    if (std::isnan(x) || std::isnan(y)) return std::nullopt;
    return (x > y) - (x < y);
  }
  // Reached by kinds that do not go together, such as text with a number, and also by two binary
  // values, for which there is no comparison here.
  RowMismatch(a, b);
}

Truth FromBool(bool b) { return b ? Truth::kTrue : Truth::kFalse; }

// A missing result is unknown for every operator, kNe included: Null <> 1 is not true.
Truth Apply(CompareOp op, std::optional<int> c) {
  if (!c) return Truth::kUnknown;
  switch (op) {
    case CompareOp::kEq: return FromBool(*c == 0);
    case CompareOp::kNe: return FromBool(*c != 0);
    case CompareOp::kLt: return FromBool(*c < 0);
    case CompareOp::kLe: return FromBool(*c <= 0);
    case CompareOp::kGt: return FromBool(*c > 0);
    case CompareOp::kGe: return FromBool(*c >= 0);
  }
  return Truth::kUnknown;
}

Truth EvalTruth(const BoundNode& n, const Row& row);

// The value of `n`: a reference to the row's value, to the node's literal,
// or to `scratch`, which then holds a computed value.
const Value& EvalValue(const BoundNode& n, const Row& row, Value& scratch) {
  switch (n.kind) {
    case ExprKind::kLiteral:
      return n.literal;
    case ExprKind::kField:
      return row.Get(n.field);
    // The operand may live in `inner`, which ends with this case, so the result goes into the
    // caller's scratch before returning. For -(-5), the inner negation writes -5 into `inner` and
    // the outer one writes 5 into `scratch`.
    case ExprKind::kNegate: {
      Value inner;
      const Value& v = EvalValue(n.children[0], row, inner);
      if (v.kind == ValueKind::kNumber) {
        scratch = Value::Number(-v.number);
      } else if (v.is_null()) {
        scratch = Value::Null();
      } else {
        // A logical is not negated as a number here, although Compare would read it as one.
        RowMismatch(v, v);
      }
      return scratch;
    }
    // A condition used as an operand becomes a logical, so in (a = 1) = (b = 2) the two results
    // are compared as -1 or 0.
    default: {
      const Truth t = EvalTruth(n, row);
      scratch = t == Truth::kUnknown ? Value::Null() : Value::Logical(t == Truth::kTrue);
      return scratch;
    }
  }
}

// A number counts as true unless it is 0; text, dates and binaries have no truth value and throw.
Truth ValueTruth(const Value& v) {
  switch (v.kind) {
    case ValueKind::kNull: return Truth::kUnknown;
    case ValueKind::kLogical: return FromBool(v.logical);
    case ValueKind::kNumber:
      if (std::isnan(v.number)) return Truth::kUnknown;
      return FromBool(v.number != 0);
    default: RowMismatch(v, v);
  }
}

// x [NOT] BETWEEN a AND b: the bounds in either order.
Truth BetweenTruth(const BoundNode& n, const Row& row) {
  // One scratch per operand: the three references are in use together, and a shared scratch would
  // let a later computed value overwrite an earlier one.
  Value sx, sa, sb;
  const Value& x = EvalValue(n.children[0], row, sx);
  const Value& a = EvalValue(n.children[1], row, sa);
  const Value& b = EvalValue(n.children[2], row, sb);
  const std::optional<int> bounds = Compare(a, b);
  // A Null bound makes the result unknown even when the other bound alone would exclude x.
  if (x.is_null() || !bounds) return Truth::kUnknown;
  // For 5 BETWEEN 10 AND 1 the bounds compare as 1, so lo is 1 and hi is 10; x is then above lo
  // and below hi, which is true.
  const Value& lo = *bounds <= 0 ? a : b;
  const Value& hi = *bounds <= 0 ? b : a;
  const std::optional<int> above = Compare(x, lo), below = Compare(x, hi);
  if (!above || !below) return Truth::kUnknown;
  const Truth t = FromBool(*above >= 0 && *below <= 0);
  return n.negated ? Not(t) : t;
}

// x [NOT] IN (literal, ...): unknown when no literal matches and one cannot be compared.
Truth InTruth(const BoundNode& n, const Row& row) {
  Value sx;
  const Value& x = EvalValue(n.children[0], row, sx);
  if (x.is_null()) return Truth::kUnknown;
  bool unknown = false;
  Truth t = Truth::kFalse;
  for (std::size_t i = 1; i < n.children.size(); ++i) {
    // The list items are read straight from their nodes without EvalValue, which relies on each
    // being a literal.
    const std::optional<int> c = Compare(x, n.children[i].literal);
    if (c && *c == 0) {
      t = Truth::kTrue;
      break;
    }
    unknown = unknown || !c;
  }
  // 3 IN (1, Null) is unknown, since the Null might have matched, but 1 IN (1, Null) is true. NOT
  // IN turns these into unknown and false.
  if (t == Truth::kFalse && unknown) t = Truth::kUnknown;
  return n.negated ? Not(t) : t;
}

Truth EvalTruth(const BoundNode& n, const Row& row) {
  switch (n.kind) {
    case ExprKind::kLiteral:
    case ExprKind::kField:
    case ExprKind::kNegate: {
      Value scratch;
      return ValueTruth(EvalValue(n, row, scratch));
    }
    case ExprKind::kNot:
      return Not(EvalTruth(n.children[0], row));
    case ExprKind::kAnd:
    case ExprKind::kOr: {
      // AND stops at the first false, OR at the first true.
      const Truth decisive = n.kind == ExprKind::kAnd ? Truth::kFalse : Truth::kTrue;
      // An unknown operand does not end the loop, because a later one may still decide: Null AND
      // False is false. Operands after the decisive one are not evaluated, so a kind mismatch in
      // them is not raised.
      bool unknown = false;
      for (const BoundNode& c : n.children) {
        const Truth t = EvalTruth(c, row);
        if (t == decisive) return decisive;
        unknown = unknown || t == Truth::kUnknown;
      }
      // With no decisive and no unknown operand, all of them had the opposite value: true for AND,
      // false for OR.
      return unknown ? Truth::kUnknown : Not(decisive);
    }
    case ExprKind::kCompare: {
      Value sa, sb;
      const Value& a = EvalValue(n.children[0], row, sa);
      const Value& b = EvalValue(n.children[1], row, sb);
      return Apply(n.op, Compare(a, b));
    }
    case ExprKind::kLike: {
      Value s;
      const Value& v = EvalValue(n.children[0], row, s);
      if (v.is_null()) return Truth::kUnknown;
      if (v.kind != ValueKind::kText) RowMismatch(v, v);
      const bool m = n.like->Matches(v.bytes);
      // Comparing with `negated` flips the match for NOT LIKE; Null has already left as unknown,
      // so the result here is definite.
      return FromBool(m != n.negated);
    }
    case ExprKind::kBetween:
      return BetweenTruth(n, row);
    case ExprKind::kIn:
      return InTruth(n, row);
    case ExprKind::kIsNull: {
      Value s;
      // The one test that turns Null into a definite answer, so its result is never unknown.
      const bool null = EvalValue(n.children[0], row, s).is_null();
      return FromBool(null != n.negated);
    }
  }
  return Truth::kUnknown;
}

}  // namespace

Row::~Row() = default;

bool Matches(const BoundExpr& where, const Row& row) {
  return EvalTruth(where.root(), row) == Truth::kTrue;
}

// Returns a copy, because the reference from EvalValue may point into the local scratch or into
// the row.
Value Evaluate(const BoundExpr& e, const Row& row) {
  Value scratch;
  return EvalValue(e.root(), row, scratch);
}

}  // namespace dao::sql
