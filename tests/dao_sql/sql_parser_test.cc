/*
 * Checks what Parse makes of a SELECT statement: its parts, the tree of its WHERE condition, or
 * the error code of the clause it breaks in. Trees are compared as text, which WhereTree gets by
 * putting a condition into a fixed statement, parsing it and passing the result to Render.
 * ErrorCode turns a thrown SqlError into its number, with 0 for a statement that parsed. The later
 * tests cover the statement a host fills in with a table and a folder, and the limit on nesting.
 * Parsing must not depend on the process locale, which one test changes for a moment and puts
 * back.
 */
#include "platform/dao/sql_parser.h"

#include <gtest/gtest.h>

#include <charconv>
#include <clocale>
#include <string>
#include <vector>

#include "platform/afx/calendar.h"
#include "platform/dao/sql_error.h"
#include "platform/dao/sql_expr.h"

namespace dao::sql {
namespace {

// Renders an expression as a prefix form, e.g. (OR (= a 1) (NOT b)), so that
// a test can state the tree that the parser must build.
std::string Render(const Expr& e) {
  // Indexed by the numeric value of e.op, so the entries must stand in the order of the comparison
  // operators' enumeration. A new operator placed among them needs its text at the same position
  // here.
  static const char* const kOps[] = {"=", "<>", "<", "<=", ">", ">="};
  // Renders the children in order after the head, by recursion: AND over the fields a and b gives
  // "(AND [a] [b])". A node with many children stays one list, which lets a test tell a flat run
  // from a nested one.
  const auto list = [&](std::string head, std::size_t from) {
    for (std::size_t i = from; i < e.children.size(); ++i) head += " " + Render(e.children[i]);
    return "(" + head + ")";
  };
  switch (e.kind) {
    case ExprKind::kLiteral:
      switch (e.literal.kind) {
        case xbase::ValueKind::kNull: return "Null";
        // Quotes inside the text are not doubled again, so O'Neil comes out as 'O'Neil'. The
        // output is for comparing and cannot be parsed back.
        case xbase::ValueKind::kText: return "'" + e.literal.bytes + "'";
        case xbase::ValueKind::kNumber: {
          char buf[64];  // shortest form that reads back as the same double
          const auto res = std::to_chars(buf, buf + sizeof buf, e.literal.number);
          // to_chars writes no terminating zero, so the end of the text is taken from res.ptr.
          return std::string(buf, res.ptr);
        }
        case xbase::ValueKind::kLogical: return e.literal.logical ? "True" : "False";
        case xbase::ValueKind::kDate: {
          int y, m, d;
          afx::calendar::DateFromSerial(e.literal.date, &y, &m, &d);
          // Month and day have no leading zeros, so both 1/31/2000 and 2000-01-31 would come out
          // as #2000-1-31#.
          return "#" + std::to_string(y) + "-" + std::to_string(m) + "-" + std::to_string(d) + "#";
        }
        case xbase::ValueKind::kBinary: return "?";
      }
      return "?";
    // The brackets set a field apart from a literal: a column named True renders as [True], the
    // logical value as True.
    case ExprKind::kField: return "[" + e.name + "]";
    case ExprKind::kNegate: return list("-", 0);
    case ExprKind::kNot: return list("NOT", 0);
    case ExprKind::kAnd: return list("AND", 0);
    case ExprKind::kOr: return list("OR", 0);
    case ExprKind::kCompare: return list(kOps[static_cast<int>(e.op)], 0);
    case ExprKind::kLike:
      // A LIKE node has only the tested expression as a child. Its pattern is held in the node's
      // own literal, so it is written from there and not rendered as a child.
      return "(" + std::string(e.negated ? "NOTLIKE " : "LIKE ") + Render(e.children[0]) + " '" +
             e.literal.bytes + "')";
    // The NOT of NOT BETWEEN is a flag on the node, not a kNot node around it, and the same goes
    // for LIKE, IN and IS NULL. That is why NOT a NOT IN (1) renders as (NOT (NOTIN [a] 1)).
    case ExprKind::kBetween: return list(e.negated ? "NOTBETWEEN" : "BETWEEN", 0);
    case ExprKind::kIn: return list(e.negated ? "NOTIN" : "IN", 0);
    case ExprKind::kIsNull: return list(e.negated ? "ISNOTNULL" : "ISNULL", 0);
  }
  return "?";
}

std::string WhereTree(const std::string& condition) {
  const Statement st = Parse("SELECT * FROM t WHERE " + condition);
  // An empty result means that the statement has no condition. A condition that does not parse
  // throws SqlError through here and fails the calling test.
  return st.where ? Render(*st.where) : "";
}

int ErrorCode(const std::string& sql) {
  // Only SqlError is turned into a number. An exception of another type passes on and fails the
  // test instead of looking like a syntax error.
  try {
    Parse(sql);
  } catch (const SqlError& e) {
    return e.code;
  }
  return 0;
}

// Each block parses one statement: the bare form, one with every clause, quoted names, doubled
// quotes, and white space in unusual places.
TEST(SqlParseTest, StatementFormsGiveTheirParts) {
  {
    const Statement st = Parse("SELECT * FROM podmioty");
    EXPECT_TRUE(st.select_all);
    EXPECT_EQ(st.table, "podmioty");
    EXPECT_FALSE(st.has_in);
    EXPECT_EQ(st.where, nullptr);
    EXPECT_TRUE(st.order_by.empty());
  }
  {
    const Statement st = Parse(
        "SELECT * FROM podmioty IN '' [FOXPRO 2.6; DATABASE=C:\\X\\dbfs;] WHERE ROK = 1999 "
        "ORDER BY ROK, miesiac DESC, [DZIEN] ASC;");
    EXPECT_EQ(st.table, "podmioty");
    EXPECT_TRUE(st.has_in);
    EXPECT_EQ(st.in_database, "");
    // The bracketed text is kept as written, with its own final semicolon. The semicolon after ASC
    // is a different one: it ends the statement and appears in no part.
    EXPECT_EQ(st.in_connect, "FOXPRO 2.6; DATABASE=C:\\X\\dbfs;");
    ASSERT_NE(st.where, nullptr);
    EXPECT_EQ(Render(*st.where), "(= [ROK] 1999)");
    // The count is asserted because the lines below index the list, which would be out of range if
    // it were shorter.
    ASSERT_EQ(st.order_by.size(), 3u);
    EXPECT_EQ(st.order_by[0].column, "ROK");
    EXPECT_FALSE(st.order_by[0].descending);
    EXPECT_EQ(st.order_by[1].column, "miesiac");
    EXPECT_TRUE(st.order_by[1].descending);
    EXPECT_EQ(st.order_by[2].column, "DZIEN");
    EXPECT_FALSE(st.order_by[2].descending);
  }
  {
    // Keywords are read in any case, and brackets turn a keyword into a name: the first desc is
    // the column, the second the direction.
    const Statement st = Parse("select ROK, [Nazwa firmy], _x1 from [Moja tabela] order by [desc] desc");
    EXPECT_FALSE(st.select_all);
    EXPECT_EQ(st.columns, (std::vector<std::string>{"ROK", "Nazwa firmy", "_x1"}));
    EXPECT_EQ(st.table, "Moja tabela");
    ASSERT_EQ(st.order_by.size(), 1u);
    EXPECT_EQ(st.order_by[0].column, "desc");
    EXPECT_TRUE(st.order_by[0].descending);
  }
  {
    // Inside quotes a doubled quote stands for one, and the backslash is an ordinary character.
    const Statement st = Parse("SELECT * FROM t IN 'C:\\it''s' 'dBASE IV;'");
    EXPECT_EQ(st.in_database, "C:\\it's");
    EXPECT_EQ(st.in_connect, "dBASE IV;");
  }
  {
    // Tabs and line ends separate words as spaces do, and white space may also stand around the
    // closing semicolon. Double quotes hold a text just as single ones do.
    const Statement st = Parse("\t SELECT\r\n*\nFROM\tt IN \"D:\\dane\" [dBASE III;]\r\n ; \n");
    EXPECT_EQ(st.table, "t");
    EXPECT_EQ(st.in_database, "D:\\dane");
    EXPECT_EQ(st.in_connect, "dBASE III;");
  }
}

TEST(SqlParseTest, MalformedStatementsGiveTheClauseError) {
  using namespace std::string_literals;
  // The statement is a std::string because one of them has a zero byte inside a name. As a plain C
  // string it would end there and test something else.
  struct Case { std::string sql; int code; };
  // The code follows the clause being read when parsing stops. GROUP BY right after the table is
  // an error in FROM, but after a condition it is an error in the expression. Mistakes in ORDER BY
  // also count as errors in the expression, and whatever follows the closing semicolon, even a
  // second one, has a code of its own.
  const Case cases[] = {
      {"", dao_error::kNotSelect},
      {"  \r\n", dao_error::kNotSelect},
      {"DELETE FROM t", dao_error::kNotSelect},
      {"SELEC * FROM t", dao_error::kNotSelect},
      {"[SELECT] * FROM t", dao_error::kNotSelect},
      {"SELECT FROM t", dao_error::kSyntaxInSelect},
      {"SELECT * t", dao_error::kSyntaxInSelect},
      {"SELECT *", dao_error::kSyntaxInSelect},
      {"SELECT a b FROM t", dao_error::kSyntaxInSelect},
      {"SELECT a, FROM t", dao_error::kSyntaxInSelect},
      {"SELECT *, a FROM t", dao_error::kSyntaxInSelect},
      {"SELECT t.a FROM t", dao_error::kSyntaxInSelect},
      {"SELECT [] FROM t", dao_error::kSyntaxInSelect},
      {"SELECT DISTINCT a FROM t", dao_error::kSyntaxInSelect},
      {"SELECT * FROM", dao_error::kSyntaxInFrom},
      {"SELECT * FROM t u", dao_error::kSyntaxInFrom},
      {"SELECT * FROM t, u", dao_error::kSyntaxInFrom},
      {"SELECT * FROM where", dao_error::kSyntaxInFrom},
      {"SELECT * FROM t IN", dao_error::kSyntaxInFrom},
      {"SELECT * FROM t IN ''", dao_error::kSyntaxInFrom},
      {"SELECT * FROM t IN x [dBASE IV;]", dao_error::kSyntaxInFrom},
      {"SELECT * FROM t IN '' [FOXPRO 2.6; DATABASE=C:\\X", dao_error::kSyntaxInFrom},
      {"SELECT * FROM t IN '' [FOXPRO 2.6;] [x]", dao_error::kSyntaxInFrom},
      {"SELECT * FROM t GROUP BY a", dao_error::kSyntaxInFrom},
      {"SELECT * FROM [..\\x]", dao_error::kSyntaxInFrom},
      {"SELECT * FROM [a/b]", dao_error::kSyntaxInFrom},
      {"SELECT * FROM [C:x]", dao_error::kSyntaxInFrom},
      {"SELECT * FROM [..]", dao_error::kSyntaxInFrom},
      {"SELECT * FROM [a;b]", dao_error::kSyntaxInFrom},
      {"SELECT * FROM []", dao_error::kSyntaxInFrom},
      {"SELECT * FROM [a\0b]"s, dao_error::kSyntaxInFrom},
      {"SELECT * FROM t WHERE", dao_error::kSyntaxInExpression},
      {"SELECT * FROM t WHERE a =", dao_error::kSyntaxInExpression},
      {"SELECT * FROM t WHERE a = 1 b", dao_error::kSyntaxInExpression},
      {"SELECT * FROM t WHERE a == 1", dao_error::kSyntaxInExpression},
      {"SELECT * FROM t WHERE a != 1", dao_error::kSyntaxInExpression},
      {"SELECT * FROM t WHERE a = 1 = 2", dao_error::kSyntaxInExpression},
      {"SELECT * FROM t WHERE (a = 1", dao_error::kSyntaxInExpression},
      {"SELECT * FROM t WHERE a = 1)", dao_error::kSyntaxInExpression},
      {"SELECT * FROM t WHERE a = 'x", dao_error::kSyntaxInExpression},
      {"SELECT * FROM t WHERE a = [x", dao_error::kSyntaxInExpression},
      {"SELECT * FROM t WHERE a = 12abc", dao_error::kSyntaxInExpression},
      {"SELECT * FROM t WHERE a = 1.2.3", dao_error::kSyntaxInExpression},
      {"SELECT * FROM t WHERE a = 1e5", dao_error::kSyntaxInExpression},
      {"SELECT * FROM t WHERE a = +1", dao_error::kSyntaxInExpression},
      {"SELECT * FROM t WHERE select = 1", dao_error::kSyntaxInExpression},
      {"SELECT * FROM t WHERE a = [a;b]", dao_error::kSyntaxInExpression},
      {"SELECT * FROM t WHERE a LIKE b", dao_error::kSyntaxInExpression},
      {"SELECT * FROM t WHERE a LIKE", dao_error::kSyntaxInExpression},
      {"SELECT * FROM t WHERE a IN ()", dao_error::kSyntaxInExpression},
      {"SELECT * FROM t WHERE a IN (b)", dao_error::kSyntaxInExpression},
      {"SELECT * FROM t WHERE a IN (1,)", dao_error::kSyntaxInExpression},
      {"SELECT * FROM t WHERE a IN (1 2)", dao_error::kSyntaxInExpression},
      {"SELECT * FROM t WHERE a IN 1", dao_error::kSyntaxInExpression},
      {"SELECT * FROM t WHERE a BETWEEN 1", dao_error::kSyntaxInExpression},
      {"SELECT * FROM t WHERE a BETWEEN 1 OR 2", dao_error::kSyntaxInExpression},
      {"SELECT * FROM t WHERE a IS 1", dao_error::kSyntaxInExpression},
      {"SELECT * FROM t WHERE a IS NOT", dao_error::kSyntaxInExpression},
      {"SELECT * FROM t WHERE a NOT 1", dao_error::kSyntaxInExpression},
      {"SELECT * FROM t WHERE NOT", dao_error::kSyntaxInExpression},
      {"SELECT * FROM t WHERE a AND", dao_error::kSyntaxInExpression},
      {"SELECT * FROM t WHERE OR a", dao_error::kSyntaxInExpression},
      {"SELECT * FROM t WHERE a = 1 GROUP BY a", dao_error::kSyntaxInExpression},
      {"SELECT * FROM t ORDER a", dao_error::kSyntaxInExpression},
      {"SELECT * FROM t ORDER BY", dao_error::kSyntaxInExpression},
      {"SELECT * FROM t ORDER BY a,", dao_error::kSyntaxInExpression},
      {"SELECT * FROM t ORDER BY 1", dao_error::kSyntaxInExpression},
      {"SELECT * FROM t ORDER BY a DESC DESC", dao_error::kSyntaxInExpression},
      {"SELECT * FROM t ORDER BY a WHERE b = 1", dao_error::kSyntaxInExpression},
      {"SELECT * FROM t;;", dao_error::kCharactersAfterEnd},
      {"SELECT * FROM t; SELECT * FROM u", dao_error::kCharactersAfterEnd},
      {"SELECT * FROM t WHERE a = 1; x", dao_error::kCharactersAfterEnd},
  };
  for (const Case& c : cases) EXPECT_EQ(ErrorCode(c.sql), c.code) << c.sql;
}

TEST(SqlParseTest, SyntaxErrorsQuoteTheExpressionAndThePlace) {
  try {
    Parse("SELECT * FROM t WHERE ROK = 1999 MIESIAC = 3;");
    // Reached only if the statement is accepted, and then the test ends here.
    FAIL();
  } catch (const SqlError& e) {
    const std::string msg = e.what();
    // The message quotes the whole condition without the final semicolon, then the word at which
    // reading stopped.
    EXPECT_NE(msg.find("'ROK = 1999 MIESIAC = 3'"), std::string::npos) << msg;
    EXPECT_NE(msg.find("'MIESIAC'"), std::string::npos) << msg;
    // Positions count from 1 at the start of the statement, not of the condition: the text up to
    // and including "WHERE " takes 22 characters and "ROK = 1999 " another 11, so MIESIAC begins
    // at 34.
    EXPECT_NE(msg.find("character 34"), std::string::npos) << msg;
  }
}

TEST(SqlParseTest, LiteralsReadExactly) {
  struct Case { const char* condition; const char* tree; };
  // A minus before a number becomes part of the literal, so -2.25 has no negation node. The
  // 18-digit number is beyond what a double holds exactly: doubles of that size lie 16 apart, and
  // the nearest prints as 123456789012345680. Dates with slashes put the month first, those with
  // dashes the year.
  const Case cases[] = {
      {"a = 12", "(= [a] 12)"},
      {"a = 3.5", "(= [a] 3.5)"},
      {"a = .5", "(= [a] 0.5)"},
      {"a = 5.", "(= [a] 5)"},
      {"a = 007", "(= [a] 7)"},
      {"a = -2.25", "(= [a] -2.25)"},
      {"a = - 2", "(= [a] -2)"},
      {"a = 0.1", "(= [a] 0.1)"},
      {"a = 123456789012345678", "(= [a] 123456789012345680)"},
      {"a = 'O''Neil'", "(= [a] 'O'Neil')"},
      {"a = \"say \"\"hi\"\"\"", "(= [a] 'say \"hi\"')"},
      {"a = \"it's\"", "(= [a] 'it's')"},
      {"a = ''", "(= [a] '')"},
      {"a = 'Zażółć gęślą jaźń'", "(= [a] 'Zażółć gęślą jaźń')"},
      {"a = #1/31/2000#", "(= [a] #2000-1-31#)"},
      {"a = #12/1/1999#", "(= [a] #1999-12-1#)"},
      {"a = #2000-02-29#", "(= [a] #2000-2-29#)"},
      {"a = #1899-12-30#", "(= [a] #1899-12-30#)"},
      {"a = true OR a = FALSE OR a = null", "(OR (= [a] True) (= [a] False) (= [a] Null))"},
      {"[a b] = [True]", "(= [a b] [True])"},
  };
  for (const Case& c : cases) EXPECT_EQ(WhereTree(c.condition), c.tree) << c.condition;
}

TEST(SqlParseTest, NumbersReadTheSameUnderAPolishNumericLocale) {
  // pl_PL writes "3,5"; the statement's "3.5" must not depend on the process locale.
  const std::string saved = std::setlocale(LC_NUMERIC, nullptr);
  // A machine without this locale cannot show the difference, so the test is skipped there rather
  // than passed.
  if (std::setlocale(LC_NUMERIC, "pl_PL.UTF-8") == nullptr) GTEST_SKIP() << "no pl_PL.UTF-8 locale";
  const std::string tree = WhereTree("a = 3.5 OR a = .25");
  // setlocale acts on the whole process, so the former setting is put back before other tests run.
  // It was copied into a string because a later call may overwrite the text that the pointer leads
  // to.
  std::setlocale(LC_NUMERIC, saved.c_str());
  // Render prints numbers with to_chars, which ignores the locale, so a difference here can come
  // only from how the statement was read.
  EXPECT_EQ(tree, "(OR (= [a] 3.5) (= [a] 0.25))");
}

TEST(SqlParseTest, InvalidDateLiteralsAreSyntaxErrors) {
  // The calendar is checked as well as the form: 1900 was no leap year, though 2000 was. Each
  // order has its own separator, so 2000/01/01 and 1-1-2000 are both refused, as are a year of two
  // digits, the year 0, a time of day and a missing closing mark.
  for (const char* date : {"#2/30/2000#", "#2/29/1900#", "#13/1/2000#", "#0/1/2000#", "#1/1/00#",
                           "#2000-13-01#", "#2000/01/01#", "#1/1/2000 10:00#", "##", "#1/1/2000",
                           "#123/1/2000#", "#1-1-2000#", "#0000-01-01#"}) {
    EXPECT_EQ(ErrorCode(std::string("SELECT * FROM t WHERE a = ") + date), dao_error::kSyntaxInExpression)
        << date;
  }
}

TEST(SqlParseTest, PrecedenceIsComparisonThenNotThenAndThenOr) {
  struct Case { const char* condition; const char* tree; };
  // The AND within BETWEEN belongs to it, so only a second one joins conditions. Parentheses shape
  // the tree but leave no node behind: ((a)) is just the field. A run of one operator gathers into
  // a single node, as in a OR b OR c OR d, while a minus before a field or a parenthesis does
  // become a node.
  const Case cases[] = {
      {"a = 1 OR b = 2 AND c = 3", "(OR (= [a] 1) (AND (= [b] 2) (= [c] 3)))"},
      {"(a = 1 OR b = 2) AND c = 3", "(AND (OR (= [a] 1) (= [b] 2)) (= [c] 3))"},
      {"NOT a = 1 AND b", "(AND (NOT (= [a] 1)) [b])"},
      {"NOT NOT a", "(NOT (NOT [a]))"},
      {"a OR b OR c OR d", "(OR [a] [b] [c] [d])"},
      {"a AND b OR c AND d", "(OR (AND [a] [b]) (AND [c] [d]))"},
      {"-a < -(b)", "(< (- [a]) (- [b]))"},
      {"a BETWEEN 1 AND 5 AND b", "(AND (BETWEEN [a] 1 5) [b])"},
      {"a NOT BETWEEN -1 AND 'x'", "(NOTBETWEEN [a] -1 'x')"},
      {"a IN (1, -2, 'x', #1/2/2003#, Null, True)", "(IN [a] 1 -2 'x' #2003-1-2# Null True)"},
      {"NOT a NOT IN (1)", "(NOT (NOTIN [a] 1))"},
      {"a LIKE 'K*' OR a NOT LIKE '?#'", "(OR (LIKE [a] 'K*') (NOTLIKE [a] '?#'))"},
      {"a IS NULL AND b IS NOT NULL", "(AND (ISNULL [a]) (ISNOTNULL [b]))"},
      {"((a))", "[a]"},
      {"(a = 1) = True", "(= (= [a] 1) True)"},
  };
  for (const Case& c : cases) EXPECT_EQ(WhereTree(c.condition), c.tree) << c.condition;
}

// The statement a host builds for a table in a folder, filled in the way the
// host fills it.
std::string Template(const std::string& table, const std::string& folder) {
  // Both values go in as they are, with no quoting or escaping. For podmioty and C:\X the
  // statement ends in IN '' [FOXPRO 2.6; DATABASE=C:\X;].
  return "SELECT * FROM " + table + " IN '' [FOXPRO 2.6; DATABASE=" + folder + ";]";
}

TEST(SqlParseTest, TheHostTemplateReadsOrdinaryFoldersExactly) {
  // Quotes, parentheses, braces, number signs and spaces are plain characters between the
  // brackets. The folder that ends in a semicolon gives two in a row, and the empty one gives
  // "DATABASE=;"; both must come back unchanged.
  for (const char* folder : {"C:\\X\\dbfs", "C:\\Moje dane\\Księgowość 2003", "\\\\serwer\\dział\\dane",
                             "C:\\it's", "C:\\(a) {b}", "", "C:\\x;", "D:\\#1 (stare)"}) {
    SCOPED_TRACE(folder);
    const Statement st = Parse(Template("podmioty", folder));
    EXPECT_EQ(st.table, "podmioty");
    EXPECT_TRUE(st.has_in);
    EXPECT_EQ(st.in_database, "");
    EXPECT_EQ(st.in_connect, std::string("FOXPRO 2.6; DATABASE=") + folder + ";");
    EXPECT_EQ(st.where, nullptr);
    EXPECT_TRUE(st.order_by.empty());
  }
}

TEST(SqlParseTest, TextSplicedIntoTheTemplateNeverParses) {
  struct Case { const char* table; const char* folder; };
  // A bracket in the folder closes the template's own early, so the ";]" that the template still
  // adds is left over. The other entries try to absorb that rest: "WHERE [ROK" makes it the name
  // "ROK;", refused for its semicolon, and an opened quote is left without its end. Text added to
  // the table runs into the template's IN clause in the same way.
  const Case cases[] = {
      {"podmioty", "x;] WHERE 1=0"},
      {"podmioty", "]"},
      {"podmioty", "x]"},
      {"podmioty", "x;] ORDER BY ROK"},
      {"podmioty", "x;] WHERE [ROK"},
      {"podmioty", "x;] ORDER BY [ROK"},
      {"podmioty", "x;] WHERE ROK IN ('"},
      {"podmioty", "x;] WHERE 'a' = '"},
      {"podmioty", "x;] WHERE ROK = 1 OR ["},
      {"podmioty", "x' [dBASE IV;] --"},
      {"t WHERE 1=0", "C:\\X"},
      {"t WHERE x", "C:\\X"},
      {"t IN 'C:\\inny' [FOXPRO 2.6; DATABASE=C:\\inny;] WHERE [", "C:\\X"},
      {"[x", "C:\\X"},
      {"[..\\..\\poufne]", "C:\\X"},
      {"t;", "C:\\X"},
      {"moja tabela", "C:\\X"},
  };
  for (const Case& c : cases) {
    const std::string sql = Template(c.table, c.folder);
    // Any error will do, since the place where reading stops differs from case to case.
    EXPECT_NE(ErrorCode(sql), 0) << sql;
  }
}

TEST(SqlParseTest, NestingIsBoundedWithASyntaxError) {
  const auto nested = [](int depth) {
    return std::string(depth, '(') + "a = 1" + std::string(depth, ')');
  };
  // The limit itself is still allowed, and the parentheses leave no trace in the tree.
  EXPECT_EQ(WhereTree(nested(kMaxNesting)), "(= [a] 1)");
  // Parentheses, NOT and minus signs must all count towards the limit, each tried at one more than
  // it allows. The runs of 100000 would go far deeper if the depth were checked only after
  // descending.
  for (const std::string& condition :
       {nested(kMaxNesting + 1), nested(100000), std::string(100000, '('),
        [] { std::string s; for (int i = 0; i <= kMaxNesting; ++i) s += "NOT "; return s + "a"; }(),
        std::string(kMaxNesting + 1, '-') + "1 = a"}) {
    try {
      Parse("SELECT * FROM t WHERE " + condition);
      // This records the failure without leaving the test, so the remaining conditions are still
      // tried. The condition is cut to 40 characters because some are over 100000 long.
      ADD_FAILURE() << condition.substr(0, 40);
    } catch (const SqlError& e) {
      EXPECT_EQ(e.code, dao_error::kSyntaxInExpression);
      // The code alone would not prove the limit: the run of opening parentheses is malformed
      // anyway and would give the same one. The word in the message tells the two apart.
      EXPECT_NE(std::string(e.what()).find("nested"), std::string::npos) << e.what();
    }
  }
  // A long flat run of OR is no nesting at all.
  std::string flat = "a = 0";
  for (int i = 1; i < 20000; ++i) flat += " OR a = " + std::to_string(i);
  const Statement st = Parse("SELECT * FROM t WHERE " + flat);
  ASSERT_NE(st.where, nullptr);
  // All 20000 comparisons, the first one and the 19999 added in the loop, must be direct children
  // of one OR node. A tree built pair by pair would show 2 here and be thousands of levels deep.
  EXPECT_EQ(st.where->children.size(), 20000u);
}

}  // namespace
}  // namespace dao::sql
