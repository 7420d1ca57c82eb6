/*
 * Runs WHERE conditions through parsing, binding and evaluation against rows held in memory.
 * BindWhere wraps a condition in a SELECT and binds it to kFields; Where then asks Matches for a
 * yes or no, while Evaluate exposes the value itself, including null. BindError takes the same
 * path without a row, so the errors it reports arise before any data is read. FullRow and NullRow
 * are shared, unchanging rows whose values follow the order of kFields.
 */
#include "platform/dao/sql_eval.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/afx/calendar.h"
#include "platform/dao/sql_binder.h"
#include "platform/dao/sql_error.h"
#include "platform/dao/sql_parser.h"

namespace dao::sql {
namespace {

using xbase::FieldDescriptor;
using xbase::FieldType;
using xbase::Value;

// A table with a field of each type letter, and rows held in memory.
const std::vector<FieldDescriptor> kFields = {
    {"NAZWA", FieldType::kCharacter, 30, 0, 0}, {"ROK", FieldType::kNumeric, 4, 0, 30},
    {"KWOTA", FieldType::kFloat, 12, 2, 34},    {"AKTYWNY", FieldType::kLogical, 1, 0, 46},
    {"DATA", FieldType::kDate, 8, 0, 47},       {"OPIS", FieldType::kMemo, 10, 0, 55},
    {"OBRAZ", FieldType::kGeneral, 10, 0, 65},  {"FOTO", FieldType::kPicture, 10, 0, 75},
};

// Supplies field values by index into kFields, which is the index a bound expression asks for.
class MemoryRow : public Row {
 public:
  explicit MemoryRow(std::vector<Value> values) : values_(std::move(values)) {}
  // at() throws on an index outside the row, so a wrongly bound field fails the test instead of
  // reading stray memory.
  const Value& Get(int field_index) const override { return values_.at(field_index); }

 private:
  std::vector<Value> values_;
};

// Built once on first use and returned by reference. The order must follow kFields: index 1 is
// ROK, 1999, and index 7 is FOTO, left null for the IS NULL cases. The binary value is given its
// length because its second byte is a NUL.
const MemoryRow& FullRow() {
  static const MemoryRow row({Value::Text("Kowalski"), Value::Number(1999), Value::Number(12.5),
                              Value::Logical(true),
                              Value::Date(afx::calendar::SerialFromDate(1999, 3, 31)),
                              Value::Text("Opis żółty"), Value::Binary(std::string("\x01\x00", 2)),
                              Value::Null()});
  return row;
}

// Holds one default Value per field, relying on a default Value being null.
const MemoryRow& NullRow() {
  static const MemoryRow row(std::vector<Value>(kFields.size()));
  return row;
}

// The parsed statement is destroyed on return, so the bound tree must not point into it. kFields
// lives as long as the program.
std::unique_ptr<BoundExpr> BindWhere(const std::string& condition) {
  const Statement st = Parse("SELECT * FROM t WHERE " + condition);
  return Bind(*st.where, kFields);
}

// Matches turns unknown into false, so a condition and its NOT can both be false, as with ROK =
// Null. Use Evaluate where the two must be told apart.
bool Where(const std::string& condition, const Row& row) {
  return Matches(*BindWhere(condition), row);
}

// Returns the error code, or 0 when the condition binds. Parsing happens inside the try as well,
// so a syntax error is also returned as a code. The message is written on failure only and
// otherwise keeps its earlier text.
int BindError(const std::string& condition, std::string* message = nullptr) {
  try {
    BindWhere(condition);
  } catch (const SqlError& e) {
    if (message) *message = e.what();
    return e.code;
  }
  return 0;
}

struct Case {
  const char* condition;
  bool match;
};

// Covers precedence as well as operators. NOT ROK = 1 AND ROK = 1999 reads as (NOT (ROK = 1)) AND
// (ROK = 1999), which is true. AND binds tighter than OR, so moving the parentheses in the ROK = 2
// cases turns true into false. BETWEEN accepts its bounds in either order: 1999 lies between 2000
// and 1990.
TEST(SqlEvalTest, ConditionsOverAFullRow) {
  const Case cases[] = {
      {"ROK = 1999", true},
      {"ROK <> 1999", false},
      {"ROK < 2000", true},
      {"ROK <= 1999", true},
      {"ROK > 1999", false},
      {"ROK >= 1999", true},
      {"1999 = ROK", true},
      {"KWOTA = 12.5", true},
      {"KWOTA > 12.49", true},
      {"KWOTA = -12.5", false},
      {"-KWOTA = -12.5", true},
      {"- -KWOTA = 12.5", true},
      {"KWOTA = ROK", false},
      {"NAZWA = 'kowalski'", true},
      {"NAZWA = 'KOWALSKI'", true},
      {"NAZWA <> 'KOWALSKI'", false},
      {"NAZWA = 'Kowalsky'", false},
      {"NAZWA < 'Nowak'", true},
      {"NAZWA > 'kowal'", true},
      {"NAZWA < 'Łukasz'", true},  // K < L < Ł
      {"OPIS = 'OPIS ŻÓŁTY'", true},
      {"OPIS = 'OPIS ZOLTY'", false},
      {"DATA = #3/31/1999#", true},
      {"DATA = #1999-03-31#", true},
      {"DATA < #4/1/1999#", true},
      {"DATA > #3/31/1999#", false},
      {"AKTYWNY", true},
      {"NOT AKTYWNY", false},
      {"AKTYWNY = True", true},
      {"AKTYWNY <> False", true},
      {"AKTYWNY = -1", true},
      {"AKTYWNY = 1", false},
      {"AKTYWNY < False", true},  // True is -1
      {"ROK BETWEEN 1990 AND 2000", true},
      {"ROK BETWEEN 2000 AND 1990", true},
      {"ROK BETWEEN 1999 AND 1999", true},
      {"ROK BETWEEN 2000 AND 2010", false},
      {"ROK NOT BETWEEN 1990 AND 2000", false},
      {"NAZWA BETWEEN 'k' AND 'L'", true},
      {"DATA BETWEEN #1/1/1999# AND #12/31/1999#", true},
      {"ROK IN (1998, 1999)", true},
      {"ROK IN (1, 2)", false},
      {"ROK NOT IN (1, 2)", true},
      {"NAZWA IN ('nowak', 'KOWALSKI')", true},
      {"ROK IN (1999, Null)", true},
      {"ROK IN (1, Null)", false},      // unknown
      {"ROK NOT IN (1, Null)", false},  // unknown
      {"NAZWA LIKE 'kow*'", true},
      {"NAZWA NOT LIKE 'kow*'", false},
      {"OPIS LIKE '*ŻÓŁ*'", true},
      {"FOTO IS NULL", true},
      {"OBRAZ IS NOT NULL", true},
      {"NAZWA IS NULL", false},
      {"(ROK = 1999) IS NOT NULL", true},
      {"ROK = Null", false},
      {"ROK <> Null", false},
      {"NOT (ROK = Null)", false},
      {"NOT ROK = 1 AND ROK = 1999", true},
      {"ROK = 1999 OR ROK = 1 AND ROK = 2", true},
      {"(ROK = 1999 OR ROK = 1) AND ROK = 2", false},
      {"(ROK = 1999) = True", true},
      {"1", true},
      {"0", false},
      {"ROK", true},
      {"True", true},
      {"False", false},
      {"Null", false},
      {"NOT Null", false},
  };
  for (const Case& c : cases) EXPECT_EQ(Where(c.condition, FullRow()), c.match) << c.condition;
}

// A null operand makes a comparison unknown, and NOT leaves it unknown, so both forms fail to
// match. A False operand still settles AND: ROK = 1999 AND False is False, and its NOT matches.
// Even LIKE '*' does not match null, while IS NULL always gives a definite answer.
TEST(SqlEvalTest, NullFieldsMakeConditionsUnknown) {
  const Case cases[] = {
      {"ROK = 1999", false},
      {"NOT ROK = 1999", false},
      {"ROK <> 1999", false},
      {"ROK = 1999 OR True", true},
      {"ROK = 1999 OR False", false},
      {"NOT (ROK = 1999 OR False)", false},
      {"ROK = 1999 AND False", false},
      {"NOT (ROK = 1999 AND False)", true},
      {"NOT (ROK = 1 OR ROK = 2)", false},
      {"ROK IS NULL AND NAZWA IS NULL", true},
      {"NAZWA LIKE '*'", false},
      {"NAZWA NOT LIKE '*'", false},
      {"ROK BETWEEN 1 AND 2", false},
      {"ROK NOT BETWEEN 1 AND 2", false},
      {"ROK IN (1)", false},
      {"ROK NOT IN (1)", false},
      {"AKTYWNY", false},
      {"NOT AKTYWNY", false},
      {"-ROK IS NULL", true},
      {"1999 BETWEEN ROK AND 2000", false},
  };
  for (const Case& c : cases) EXPECT_EQ(Where(c.condition, NullRow()), c.match) << c.condition;
}

TEST(SqlEvalTest, AndOrNotFollowThreeValuedLogic) {
  // Value of "x op y" for x, y in True, False, Null (unknown).
  const char* const kTerms[] = {"True", "False", "Null"};
  // Rows are x and columns are y, in the order of kTerms. False decides AND whatever the other
  // side is, so kAnd[1][2], False AND Null, is F; True AND Null stays N.
  const char* const kAnd[3][3] = {{"T", "F", "N"}, {"F", "F", "F"}, {"N", "F", "N"}};
  // Here True decides, so Null OR True is T, while Null OR False stays N.
  const char* const kOr[3][3] = {{"T", "T", "T"}, {"T", "F", "N"}, {"T", "N", "N"}};
  // Uses Evaluate because Matches would merge N with F. Null is tested first, since a null result
  // carries no logical to read.
  const auto eval = [](const std::string& condition) {
    const Value v = Evaluate(*BindWhere(condition), NullRow());
    if (v.is_null()) return std::string("N");
    EXPECT_EQ(v.kind, xbase::ValueKind::kLogical) << condition;
    return std::string(v.logical ? "T" : "F");
  };
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      const std::string x = kTerms[i], y = kTerms[j];
      EXPECT_EQ(eval(x + " AND " + y), kAnd[i][j]) << x << " AND " << y;
      EXPECT_EQ(eval(x + " OR " + y), kOr[i][j]) << x << " OR " << y;
    }
  }
  EXPECT_EQ(eval("NOT True"), "F");
  EXPECT_EQ(eval("NOT False"), "T");
  EXPECT_EQ(eval("NOT Null"), "N");
  // The row matters from here on: its null ROK makes the comparison unknown, while IS NULL answers
  // True.
  EXPECT_EQ(eval("ROK = 1"), "N");
  EXPECT_EQ(eval("ROK IS NULL"), "T");
}

// The number comes back as it is, not reduced to true or false. Exact comparison is sound because
// 12.5 has an exact binary form.
TEST(SqlEvalTest, EvaluateGivesTheValueOfANumberCondition) {
  EXPECT_EQ(Evaluate(*BindWhere("-KWOTA"), FullRow()).number, -12.5);
  EXPECT_TRUE(Evaluate(*BindWhere("-KWOTA"), NullRow()).is_null());
}

// Numbers and logicals may be compared with each other, but minus refuses a logical. Text and
// dates cannot serve as conditions by themselves. General and picture fields accept IS NULL and IS
// NOT NULL, yet even FOTO = Null is refused.
TEST(SqlEvalTest, IncompatibleKindsAreATypeMismatchAtBinding) {
  for (const char* condition :
       {"NAZWA = 1", "ROK = '1999'", "DATA = '1999-03-31'", "DATA = 1", "ROK = #1/1/2000#",
        "OPIS = 5", "AKTYWNY = 'T'", "'a' = 1", "OBRAZ = 'x'", "FOTO = Null", "OBRAZ = FOTO",
        "OBRAZ LIKE '*'", "ROK LIKE '1*'", "DATA LIKE '1*'", "-NAZWA = 1", "-AKTYWNY = 1",
        "NAZWA AND ROK = 1", "ROK = 1 OR DATA", "NOT NAZWA", "NAZWA", "DATA", "OBRAZ", "'x'",
        "ROK BETWEEN 1 AND 'x'", "ROK BETWEEN #1/1/2000# AND 2", "ROK IN (1, 'x')",
        "NAZWA IN ('a', 2)", "(ROK = 1) = 'x'"}) {
    EXPECT_EQ(BindError(condition), dao_error::kTypeMismatch) << condition;
  }
  // The counterpart list must bind: a Null literal fits either side of a comparison, and a number
  // or a bare Null may stand as a condition.
  for (const char* condition :
       {"AKTYWNY = 1", "ROK = True", "ROK = Null", "Null = Null", "OPIS LIKE '*x*'",
        "Null LIKE 'x'", "OBRAZ IS NULL", "FOTO IS NOT NULL", "-Null IS NULL", "NOT ROK",
        "(ROK = 1) = AKTYWNY", "Null"}) {
    EXPECT_EQ(BindError(condition), 0) << condition;
  }
  std::string message;
  // The message has to quote both sides, so the user can find the comparison in a long condition.
  BindError("ROK = 'x'", &message);
  EXPECT_NE(message.find("ROK"), std::string::npos) << message;
  EXPECT_NE(message.find("'x'"), std::string::npos) << message;
}

TEST(SqlEvalTest, NamesBindCaseInsensitivelyAndUnknownNamesAreNamed) {
  EXPECT_TRUE(Where("rok = 1999 AND [Nazwa] = 'kowalski' AND aktywny", FullRow()));

  std::string message;
  // An unknown name is treated as a parameter that was given no value, hence this code and the
  // count in the message.
  EXPECT_EQ(BindError("ROKK = 1", &message), dao_error::kTooFewParameters);
  EXPECT_NE(message.find("Expected 1"), std::string::npos) << message;
  EXPECT_NE(message.find("'ROKK'"), std::string::npos) << message;

  // Every unknown name, each once, and before any type check.
  EXPECT_EQ(BindError("a = 1 AND NAZWA = 1 AND [b c] = 2 AND A = 3", &message), dao_error::kTooFewParameters);
  // a and A are one name and [b c] is another, which makes 2. NAZWA = 1 would be a type mismatch,
  // but names are resolved first.
  EXPECT_NE(message.find("Expected 2"), std::string::npos) << message;
  EXPECT_NE(message.find("'a'"), std::string::npos) << message;
  EXPECT_NE(message.find("'b c'"), std::string::npos) << message;
}

TEST(SqlEvalTest, ResolveColumnsAndReferencedFields) {
  // Indexes follow the order of the request, not of the table: rok is 1, NAZWA is 0, Foto is 7.
  EXPECT_EQ(ResolveColumns({"rok", "NAZWA", "Foto"}, kFields), (std::vector<int>{1, 0, 7}));
  EXPECT_TRUE(ResolveColumns({}, kFields).empty());
  try {
    ResolveColumns({"ROK", "MIESIAC"}, kFields);
    // FAIL leaves the test at once, so the checks below do not run if the unknown column is
    // accepted.
    FAIL();
  } catch (const SqlError& e) {
    EXPECT_EQ(e.code, dao_error::kTooFewParameters);
    EXPECT_NE(std::string(e.what()).find("'MIESIAC'"), std::string::npos) << e.what();
  }
  // The result is ascending and without repeats: DATA is 4, NAZWA is 0, and the two mentions of
  // ROK give a single 1.
  EXPECT_EQ(ReferencedFields(*BindWhere("DATA IS NULL OR NAZWA LIKE 'a' OR rok = 2 OR ROK = 3")),
            (std::vector<int>{0, 1, 4}));
  EXPECT_TRUE(ReferencedFields(*BindWhere("1 = 1")).empty());
}

// Joins 20000 comparisons with OR. Handling that uses one level of recursion per OR could exhaust
// the stack. The full row matches at the term for 1999; with a null ROK each term is unknown, so
// no term can settle the result early.
TEST(SqlEvalTest, ALongFlatConditionEvaluates) {
  std::string condition = "ROK = 0";
  for (int i = 1; i < 20000; ++i) condition += " OR ROK = " + std::to_string(i);
  EXPECT_TRUE(Where(condition, FullRow()));
  EXPECT_FALSE(Where(condition, NullRow()));
  // Exactly kMaxNesting parentheses must still be accepted, so the limit itself is a permitted
  // depth.
  std::string nested = std::string(kMaxNesting, '(') + "ROK = 1999" + std::string(kMaxNesting, ')');
  EXPECT_TRUE(Where(nested, FullRow()));
}

}  // namespace
}  // namespace dao::sql
