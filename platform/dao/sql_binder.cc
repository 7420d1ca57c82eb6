/*
 * Turns a parsed expression into a tree of field indices, checked types and compiled LIKE
 * patterns. Bind works in two passes: CollectUnknown gathers the names that match no field, so
 * that one error can list them together, and then BindNode binds from the leaves up, each parent
 * checking the types its children got. The second pass uses field indices without testing them and
 * so depends on the first. ReferencedFields walks the finished tree, and ResolveColumns applies
 * the same name lookup to a plain list.
 */
#include "platform/dao/sql_binder.h"

#include <algorithm>
#include <charconv>
#include <string_view>

#include "platform/afx/calendar.h"
#include "platform/dao/sql_collation.h"
#include "platform/dao/sql_error.h"
#include "platform/dao/sql_expr.h"

namespace dao::sql {
namespace {

using xbase::FieldDescriptor;
using xbase::FieldType;
using xbase::ValueKind;

// Gives -1 when no field has the name; callers collect such names for ThrowUnknownNames.
int FindField(std::string_view name, const std::vector<FieldDescriptor>& fields) {
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (CompareTextFolded(name, fields[i].name) == 0) return static_cast<int>(i);
  }
  return -1;
}

// Character and memo fields share one kind and so compare with each other. General and picture
// fields become binary, which CheckComparable refuses against everything.
ValueKind KindOfField(FieldType type) {
  switch (type) {
    case FieldType::kCharacter:
    case FieldType::kMemo:
      return ValueKind::kText;
    case FieldType::kNumeric:
    case FieldType::kFloat:
      return ValueKind::kNumber;
    case FieldType::kLogical:
      return ValueKind::kLogical;
    case FieldType::kDate:
      return ValueKind::kDate;
    case FieldType::kGeneral:
    case FieldType::kPicture:
      return ValueKind::kBinary;
  }
  return ValueKind::kBinary;  // a letter outside the enumeration compares with nothing
}

const char* KindName(ValueKind kind) {
  switch (kind) {
    case ValueKind::kNull: return "Null";
    case ValueKind::kText: return "text";
    case ValueKind::kNumber: return "a number";
    case ValueKind::kLogical: return "a logical";
    case ValueKind::kDate: return "a date";
    case ValueKind::kBinary: return "binary data";
  }
  return "?";
}

// Without a precision, to_chars writes the shortest text that reads back as the same double, so
// 0.1 shows as 0.1 and not as a long run of digits.
std::string NumberText(double v) {
  char buf[64];
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  return ec == std::errc() ? std::string(buf, end) : std::string("a number");
}

// Throws 3061 naming every name in `names` (deduplicated, case-insensitive).
[[noreturn]] void ThrowUnknownNames(std::vector<std::string> names) {
  // The first spelling of each name is kept, in order of appearance: foo, BAR, Foo gives an
  // expected count of 2 and lists 'foo' and 'BAR'.
  std::vector<std::string> distinct;
  for (std::string& n : names) {
    bool seen = false;
    for (const std::string& d : distinct) seen = seen || CompareTextFolded(n, d) == 0;
    if (!seen) distinct.push_back(std::move(n));
  }
  std::string msg = "Too few parameters. Expected " + std::to_string(distinct.size()) + ". (";
  msg += distinct.size() == 1 ? "No field is named " : "No fields are named ";
  for (std::size_t i = 0; i < distinct.size(); ++i) {
    // The last name is joined by "and", the ones before it by commas: 'a', 'b' and 'c'.
    if (i > 0) msg += i + 1 == distinct.size() ? " and " : ", ";
    msg += "'" + distinct[i] + "'";
  }
  msg += ".)";
  throw SqlError(dao_error::kTooFewParameters, std::move(msg));
}

class Binder {
 public:
  explicit Binder(const std::vector<FieldDescriptor>& fields) : fields_(fields) {}

  // A node is looked at before its children, and those from left to right, which sets the order of
  // the names in the message.
  void CollectUnknown(const Expr& e, std::vector<std::string>* out) const {
    if (e.kind == ExprKind::kField && FindField(e.name, fields_) < 0) out->push_back(e.name);
    for (const Expr& c : e.children) CollectUnknown(c, out);
  }

  BoundNode BindNode(const Expr& e) const;

 private:
  // How a node reads in a message: "field ROK (a number)", "'abc' (text)".
  std::string Describe(const Expr& e, const BoundNode& b) const;
  [[noreturn]] void Mismatch(const std::string& what) const {
    throw SqlError(dao_error::kTypeMismatch, "Data type mismatch in criteria expression (" + what + ").");
  }
  void CheckComparable(const Expr& ea, const BoundNode& a, const Expr& eb, const BoundNode& b) const;
  void CheckCondition(const Expr& e, const BoundNode& b, const char* role) const;

  // Held by reference, so the field list must outlive the Binder.
  const std::vector<FieldDescriptor>& fields_;
};

// e and b must be the same node before and after binding: literals are read from e, the field
// index and kind from b. A field is shown under the table's spelling of its name, not the query's.
std::string Binder::Describe(const Expr& e, const BoundNode& b) const {
  switch (e.kind) {
    case ExprKind::kField:
      return "field " + fields_[b.field].name + " (" + KindName(b.type) + ")";
    case ExprKind::kLiteral:
      switch (e.literal.kind) {
        case ValueKind::kText: return "'" + e.literal.bytes + "' (text)";
        case ValueKind::kNumber: return NumberText(e.literal.number) + " (a number)";
        case ValueKind::kLogical: return e.literal.logical ? "True (a logical)" : "False (a logical)";
        // Written as month/day/year: 7 March 2020 reads #3/7/2020#.
        case ValueKind::kDate: {
          int y = 0, m = 0, d = 0;
          afx::calendar::DateFromSerial(e.literal.date, &y, &m, &d);
          return "#" + std::to_string(m) + "/" + std::to_string(d) + "/" + std::to_string(y) +
                 "# (a date)";
        }
        default: return "Null";
      }
    default:
      return std::string("an expression giving ") + KindName(b.type);
  }
}

void Binder::CheckComparable(const Expr& ea, const BoundNode& a, const Expr& eb,
                             const BoundNode& b) const {
  // Binary is tested before Null, so a binary field is refused even against a Null literal. Past
  // that, Null goes with any kind and numbers mix with logicals, but text against a date fails.
  const auto ok = [](ValueKind x, ValueKind y) {
    if (x == ValueKind::kBinary || y == ValueKind::kBinary) return false;
    if (x == ValueKind::kNull || y == ValueKind::kNull || x == y) return true;
    const auto numeric = [](ValueKind k) { return k == ValueKind::kNumber || k == ValueKind::kLogical; };
    return numeric(x) && numeric(y);
  };
  if (!ok(a.type, b.type)) Mismatch(Describe(ea, a) + " compared with " + Describe(eb, b));
}

void Binder::CheckCondition(const Expr& e, const BoundNode& b, const char* role) const {
  if (b.type != ValueKind::kLogical && b.type != ValueKind::kNumber && b.type != ValueKind::kNull) {
    Mismatch(Describe(e, b) + " used as " + role);
  }
}

BoundNode Binder::BindNode(const Expr& e) const {
  BoundNode b;
  b.kind = e.kind;
  b.op = e.op;
  b.negated = e.negated;
  b.children.reserve(e.children.size());
  // Children come first because the checks below read their types.
  for (const Expr& c : e.children) b.children.push_back(BindNode(c));
  b.type = ValueKind::kLogical;  // every condition
  switch (e.kind) {
    case ExprKind::kLiteral:
      b.literal = e.literal;
      b.type = e.literal.kind;
      break;
    case ExprKind::kField:
      b.field = FindField(e.name, fields_);
      // The index cannot be -1 here, since Bind throws for unknown names before it calls BindNode.
      b.type = KindOfField(fields_[b.field].type);
      break;
    case ExprKind::kNegate: {
      // Stricter than a comparison: a logical is not taken as a number here, so minus True is a
      // mismatch. Minus Null stays Null.
      const ValueKind t = b.children[0].type;
      if (t != ValueKind::kNumber && t != ValueKind::kNull) {
        Mismatch("minus applied to " + Describe(e.children[0], b.children[0]));
      }
      b.type = t;
      break;
    }
    case ExprKind::kNot:
      CheckCondition(e.children[0], b.children[0], "the operand of NOT");
      break;
    case ExprKind::kAnd:
    case ExprKind::kOr:
      // Goes by the number of children, so a chain of more than two operands in one node is
      // checked in full.
      for (std::size_t i = 0; i < e.children.size(); ++i) {
        CheckCondition(e.children[i], b.children[i],
                       e.kind == ExprKind::kAnd ? "an operand of AND" : "an operand of OR");
      }
      break;
    case ExprKind::kCompare:
    case ExprKind::kBetween:
    case ExprKind::kIn:
      // Child 0 is the tested value and is checked against each of the others, which are not
      // checked against one another: a Null literal between 1 and 'a' passes.
      for (std::size_t i = 1; i < e.children.size(); ++i) {
        CheckComparable(e.children[0], b.children[0], e.children[i], b.children[i]);
      }
      break;
    case ExprKind::kLike: {
      const ValueKind t = b.children[0].type;
      if (t != ValueKind::kText && t != ValueKind::kNull) {
        Mismatch(Describe(e.children[0], b.children[0]) + " used with LIKE");
      }
      std::string why;
      // The pattern is the node's own literal, not a child. Compiling it here reports a bad
      // pattern at binding, with the reason in why, and leaves evaluation a ready pattern for each
      // row.
      b.like = LikePattern::Compile(e.literal.bytes, &why);
      if (!b.like) {
        throw SqlError(dao_error::kSyntaxInExpression,
                       "Invalid pattern string '" + e.literal.bytes + "' with LIKE (" + why + ").");
      }
      break;
    }
    // No check on the operand, which is what lets binary fields be tested for Null.
    case ExprKind::kIsNull:
      break;
  }
  return b;
}

// Adds an index for each mention of a field, so repeats are left for the caller to remove.
void CollectFields(const BoundNode& n, std::vector<int>* out) {
  if (n.kind == ExprKind::kField) out->push_back(n.field);
  for (const BoundNode& c : n.children) CollectFields(c, out);
}

}  // namespace

std::unique_ptr<BoundExpr> Bind(const Expr& e, const std::vector<FieldDescriptor>& fields) {
  Binder binder(fields);
  std::vector<std::string> unknown;
  binder.CollectUnknown(e, &unknown);
  if (!unknown.empty()) ThrowUnknownNames(std::move(unknown));
  BoundNode root = binder.BindNode(e);
  // Accepts the same kinds as CheckCondition, applied to the root: a lone numeric field is a valid
  // condition, a lone text field is not.
  if (root.type != ValueKind::kLogical && root.type != ValueKind::kNumber &&
      root.type != ValueKind::kNull) {
    throw SqlError(dao_error::kTypeMismatch,
                   std::string("Data type mismatch in criteria expression (the condition gives ") +
                       KindName(root.type) + ", not a logical).");
  }
  return std::make_unique<BoundExpr>(std::move(root));
}

std::vector<int> ReferencedFields(const BoundExpr& where) {
  std::vector<int> out;
  CollectFields(where.root(), &out);
  // unique drops only neighbouring repeats, so the sort must come first: 3, 1, 3 becomes 1, 3, 3
  // and then 1, 3.
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

std::vector<int> ResolveColumns(const std::vector<std::string>& names,
                                const std::vector<FieldDescriptor>& fields) {
  std::vector<int> out;
  std::vector<std::string> unknown;
  out.reserve(names.size());
  for (const std::string& n : names) {
    const int index = FindField(n, fields);
    if (index < 0) unknown.push_back(n);
    // Keeps the order and any repeats of names, so that result i belongs to name i. A -1 pushed
    // here never reaches the caller, because the throw below comes first.
    out.push_back(index);
  }
  if (!unknown.empty()) ThrowUnknownNames(std::move(unknown));
  return out;
}

}  // namespace dao::sql
