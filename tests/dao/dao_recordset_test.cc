// The DAO-style classes over real table files written by the test writer.
#include "platform/dao/dao_recordset.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/afx/ole_date_time.h"
#include "platform/dao/dao_database.h"
#include "platform/dao/dao_engine.h"
#include "platform/dao/dao_exception.h"
#include "platform/dao/sql_collation.h"
#include "tests/support/dao_error.h"
#include "tests/support/dbf_writer.h"
#include "tests/support/fault_env.h"
#include "tests/support/temp_dir.h"

namespace {

using dbf_testing::DaoErrorOf;
using dbf_testing::Cell;
using dbf_testing::DbfWriter;
using dbf_testing::TempDir;


std::string Statement(const std::string& table, const std::string& folder) {
  return "SELECT * FROM " + table + " IN '' [FOXPRO 2.6; DATABASE=" + folder + ";]";
}

class DaoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dbs_ = dir_.Sub("DBFS");
    DbfWriter w;
    w.CodePageMark(0x64)
        .Field(dbf_testing::NumField("SYMBOL", 5))
        .Field(dbf_testing::CharField("NAZWA", 20))
        .Field(dbf_testing::LogicalField("AKTYWNY"))
        .Field(dbf_testing::DateField("OD"))
        .Field(dbf_testing::MemoField("UWAGI"))
        .Record({1, "Żółć sp. z o.o.", true, Cell::Date(1999, 3, 1), "pierwsza"})
        .Deleted({2, "usunięty", false, Cell::Date(2000, 1, 1), nullptr})
        .Record({3, nullptr, nullptr, nullptr, nullptr})
        .Record({10, "Łódź", false, Cell::Date(2024, 2, 29), "ąę"});
    w.WriteTo(dbs_, "PODMIOTY", dbf_testing::NameCase::kUpper);
    db_.Open(dbs_.c_str(), FALSE, TRUE, ("FOXPRO 2.6; DATABASE=" + dbs_).c_str());
  }
  void TearDown() override { dao::Engine() = dao::EngineSettings(); }

  std::vector<double> Symbols(CDaoRecordset& rs) {
    std::vector<double> out;
    while (!rs.IsEOF()) {
      out.push_back(rs.GetFieldValue("symbol").dblVal);
      rs.MoveNext();
    }
    return out;
  }

  TempDir dir_;
  std::string dbs_;
  CDaoDatabase db_;
};

TEST_F(DaoTest, FieldsArriveAsTheEngineDeliversThem) {
  CDaoRecordset rs(&db_);
  rs.Open(AFX_DAO_USE_DEFAULT_TYPE, Statement("podmioty", dbs_).c_str(), dbReadOnly);
  ASSERT_FALSE(rs.IsEOF());
  EXPECT_EQ(rs.GetFieldCount(), 5);
  COleVariant v = rs.GetFieldValue("Nazwa");
  EXPECT_EQ(v.vt, VT_BSTR);
  EXPECT_EQ(v.TextView(), "Żółć sp. z o.o.");
  EXPECT_EQ(rs.GetFieldValue(0).vt, VT_R8);
  EXPECT_EQ(rs.GetFieldValue(0).dblVal, 1.0);
  EXPECT_EQ(rs.GetFieldValue("AKTYWNY").vt, VT_BOOL);
  EXPECT_EQ(rs.GetFieldValue("AKTYWNY").boolVal, VARIANT_TRUE);
  COleVariant date = rs.GetFieldValue("od");
  EXPECT_EQ(date.vt, VT_DATE);
  EXPECT_EQ(COleDateTime(date.date).FormatIso(), "1999-03-01");
  EXPECT_EQ(rs.GetFieldValue("UWAGI").TextView(), "pierwsza");

  rs.MoveNext();  // the deleted row is not delivered
  EXPECT_EQ(rs.GetFieldValue("SYMBOL").dblVal, 3.0);
  for (const char* name : {"AKTYWNY", "OD", "UWAGI"}) {
    EXPECT_EQ(rs.GetFieldValue(name).vt, VT_NULL) << name;
  }
  // FoxPro 2.6 has no Null: a blank text field is the empty text.
  EXPECT_EQ(rs.GetFieldValue("NAZWA").vt, VT_BSTR);
  EXPECT_EQ(rs.GetFieldValue("NAZWA").TextView(), "");
  CDaoFieldInfo info;
  rs.GetFieldInfo("nazwa", info);
  EXPECT_EQ(info.m_strName, "NAZWA");
  EXPECT_EQ(info.m_nType, dbText);
  EXPECT_EQ(info.m_lSize, 20);
}

TEST_F(DaoTest, NavigationFollowsBofAndEof) {
  CDaoRecordset rs(&db_);
  rs.Open(AFX_DAO_USE_DEFAULT_TYPE, Statement("podmioty", dbs_).c_str(), dbReadOnly);
  EXPECT_FALSE(rs.IsBOF());
  EXPECT_GE(rs.GetRecordCount(), 1);
  EXPECT_EQ(Symbols(rs), (std::vector<double>{1, 3, 10}));
  EXPECT_TRUE(rs.IsEOF());
  EXPECT_EQ(rs.GetRecordCount(), 3);
  EXPECT_EQ(rs.GetAbsolutePosition(), -1);
  EXPECT_EQ(DaoErrorOf([&] { rs.MoveNext(); }), dao_error::kRecordNotCurrent);
  EXPECT_EQ(DaoErrorOf([&] { rs.GetFieldValue("SYMBOL"); }), dao_error::kRecordNotCurrent);

  rs.MovePrev();
  EXPECT_EQ(rs.GetFieldValue("SYMBOL").dblVal, 10.0);
  EXPECT_EQ(rs.GetAbsolutePosition(), 2);
  rs.MoveFirst();
  rs.MovePrev();
  EXPECT_TRUE(rs.IsBOF());
  EXPECT_EQ(DaoErrorOf([&] { rs.MovePrev(); }), dao_error::kRecordNotCurrent);
  rs.MoveLast();
  EXPECT_EQ(rs.GetFieldValue("SYMBOL").dblVal, 10.0);
  rs.SetAbsolutePosition(1);
  EXPECT_EQ(rs.GetFieldValue("SYMBOL").dblVal, 3.0);
  rs.Move(-1);
  EXPECT_EQ(rs.GetFieldValue("SYMBOL").dblVal, 1.0);

  CDaoRecordset empty(&db_);
  empty.Open(AFX_DAO_USE_DEFAULT_TYPE, (Statement("podmioty", dbs_) + " WHERE SYMBOL > 100").c_str());
  EXPECT_TRUE(empty.IsBOF());
  EXPECT_TRUE(empty.IsEOF());
  EXPECT_EQ(empty.GetRecordCount(), 0);
  EXPECT_EQ(DaoErrorOf([&] { empty.MoveFirst(); }), dao_error::kRecordNotCurrent);
}

TEST_F(DaoTest, FilterAndSortAreAppendedToTheStatement) {
  CDaoRecordset rs(&db_);
  rs.m_strFilter = "NAZWA <> ''";
  rs.m_strSort = "NAZWA DESC";
  rs.Open(AFX_DAO_USE_DEFAULT_TYPE, Statement("podmioty", dbs_).c_str(), dbReadOnly);
  EXPECT_EQ(rs.GetSQL(), Statement("podmioty", dbs_) + " WHERE NAZWA <> '' ORDER BY NAZWA DESC");
  EXPECT_EQ(Symbols(rs), (std::vector<double>{1, 10}));  // Ż after Ł
  EXPECT_EQ(rs.GetRecordCount(), 2);

  CDaoRecordset sorted(&db_);
  sorted.m_strSort = "OD";
  sorted.Open(AFX_DAO_USE_DEFAULT_TYPE, "podmioty");  // a bare name: the whole table of the database's folder
  EXPECT_EQ(Symbols(sorted), (std::vector<double>{3, 1, 10}));  // Null first
}

// A sort whose rows reach far beyond one read ahead of records: forwards,
// backwards and by jumps, every row is the one the reference order puts
// there (Null first, the collation, case breaking ties, then the second key,
// file order last), and a file cut short after the open fails the rows whose
// records are gone with the disk error, as reading them one by one would.
TEST_F(DaoTest, ALargeSortDeliversTheReferenceOrderInEveryDirection) {
  const int kRows = 6000;
  // Few names, each many times; or names that nearly all differ, with some
  // repeated after the first 5000 rows: short ones, or long ones that differ
  // only in the case of their last letters, so that their sort keys tie far
  // into the key, in runs of ten and of sixty-four.
  enum Kind { kFew, kDistinct, kLongTies };
  const char* const few[] = {"Łęcki", "łęcki", "Lecki", "Żak", "zak", "Ćma", "cma", "Ąbc", "abc", nullptr};
  auto name_of = [&](Kind kind, int i) -> std::string {
    if (kind == kFew) return few[(i * 7) % 10] ? few[(i * 7) % 10] : "";
    int n = i < 5000 ? (i * 3037) % 5000 : (i * 7) % 5000;
    if (kind == kDistinct) return (n % 2 ? "Ż" : "z") + std::to_string(n);
    const int group = n / 64;
    const int bits = group % 2 ? n % 10 : n % 64;
    std::string tail = "wolska";
    for (int b = 0; b < 6; ++b) {
      if (bits >> b & 1) tail[static_cast<size_t>(b)] = static_cast<char>(tail[static_cast<size_t>(b)] - 'a' + 'A');
    }
    return std::string("Przybyszewski-") + static_cast<char>('a' + group % 26) + static_cast<char>('a' + group / 26) +
           tail;
  };
  for (Kind kind : {kFew, kDistinct, kLongTies}) {
    SCOPED_TRACE(kind == kFew ? "few" : kind == kDistinct ? "distinct" : "long ties");
    DbfWriter w;
    w.CodePageMark(0x64).Field(dbf_testing::NumField("SYMBOL", 5)).Field(dbf_testing::CharField("NAZWA", 24))
        .Field(dbf_testing::NumField("GRUPA", 2)).Field(dbf_testing::CharField("RESZTA", 80));
    struct Ref {
      int nr;
      std::string name;
      int group;
    };
    std::vector<Ref> ref;
    for (int i = 0; i < kRows; ++i) {
      Ref r{i, name_of(kind, i), (i * 13) % 5};
      ref.push_back(r);
      w.Record({r.nr, r.name, r.group, "x"});
    }
    const std::string table = kind == kFew ? "DUZA" : kind == kDistinct ? "ROZNE" : "DLUGIE";
    w.WriteTo(dbs_, table);
    // ORDER BY NAZWA DESC, GRUPA: the whole order of NAZWA reversed.
    std::stable_sort(ref.begin(), ref.end(), [](const Ref& a, const Ref& b) {
      int by_name = dao::sql::CompareText(a.name, b.name);
      if (by_name != 0) return by_name > 0;
      return a.group < b.group;
    });

    CDaoRecordset rs(&db_);
    rs.m_strSort = "NAZWA DESC, GRUPA";
    rs.Open(AFX_DAO_USE_DEFAULT_TYPE, table.c_str());
    std::vector<double> forward = Symbols(rs);
    ASSERT_EQ(forward.size(), ref.size());
    for (int k = 0; k < kRows; ++k) ASSERT_EQ(forward[k], ref[k].nr) << k;
    for (int k = kRows; k-- > 0;) {
      rs.MovePrev();
      ASSERT_EQ(rs.GetFieldValue(0).dblVal, ref[k].nr) << k;
    }
    for (int k : {4321, 17, 5999, 3000, 0, 2999, 3001}) {
      rs.SetAbsolutePosition(k);
      ASSERT_EQ(rs.GetFieldValue("SYMBOL").dblVal, ref[k].nr) << k;
    }

    std::filesystem::resize_file(rs.GetTablePath().str(), w.RecordOffset(kRows / 2));
    rs.MoveFirst();
    int failed = 0;
    for (int k = 0; k < kRows; ++k, rs.MoveNext()) {
      double nr = -1;
      long code = DaoErrorOf([&] { nr = rs.GetFieldValue("SYMBOL").dblVal; });
      if (ref[k].nr < kRows / 2) {
        ASSERT_EQ(code, 0) << k;
      } else if (code != 0) {
        // A record still held from a read before the cut may come; one that
        // has to be read now fails.
        ASSERT_EQ(code, dao_error::kDiskError) << k;
        ++failed;
        continue;
      }
      ASSERT_EQ(nr, ref[k].nr) << k;
    }
    EXPECT_GT(failed, 0);  // 600 KB: far more than the reader's one block
  }
}

// A sort of more texts than one thread ranks (their keys are built and
// ranked on several threads, in blocks and in runs that tie): names that
// tie far into their keys, in runs of every size up to a few hundred, some
// repeated far apart, some blank; each order is the reference order, ties
// in file order, both ways.
TEST_F(DaoTest, ManyTextsThatTieFarIntoTheirKeysSortByCollationBothWays) {
  const int kRows = 70000;
  DbfWriter w;
  w.CodePageMark(0x64).Field(dbf_testing::NumField("SYMBOL", 6)).Field(dbf_testing::CharField("NAZWA", 40));
  struct Ref {
    int nr;
    std::string name;
  };
  std::vector<Ref> rows;
  for (int i = 0; i < kRows; ++i) {
    const int n = (i * 7919) % kRows;
    std::string name;
    if (n % 997 == 0) {
      name = "";  // blank: Null
    } else {
      // A run of (n % 300) names after a shared long prefix; the case of a
      // letter deep in the name tells apart some that fold alike, and every
      // 5000th row repeats an earlier name.
      const int m = i % 5000 == 4999 ? (n / 2) : n;
      const int run = m % 300;
      const char* const prefixes[] = {"Żółkiewska-Przybyszewska ", "Zolkiewska-Przybyszewska ",
                                      "Żółkiewska-Przybyszewski ", "żółkiewska-przybyszewska "};
      name = std::string(prefixes[(m / 7) % 4]) + static_cast<char>('a' + run % 26) +
             std::to_string(m / 300) + (m % 7 == 0 ? "Ą" : "ą");
    }
    rows.push_back(Ref{i, name});
    w.Record({i, name.empty() ? Cell() : Cell(name)});
  }
  w.WriteTo(dbs_, "MNOGIE");
  for (bool desc : {false, true}) {
    std::vector<Ref> ref = rows;
    std::stable_sort(ref.begin(), ref.end(), [&](const Ref& a, const Ref& b) {
      // Blank names are Null: first, last for DESC.
      if (a.name.empty() || b.name.empty()) return desc ? !a.name.empty() && b.name.empty() : a.name.empty() && !b.name.empty();
      const int c = dao::sql::CompareText(a.name, b.name);
      return desc ? c > 0 : c < 0;
    });
    CDaoRecordset rs(&db_);
    rs.m_strSort = desc ? "NAZWA DESC" : "NAZWA";
    rs.Open(AFX_DAO_USE_DEFAULT_TYPE, "MNOGIE");
    std::vector<double> got = Symbols(rs);
    ASSERT_EQ(got.size(), ref.size());
    for (int k = 0; k < kRows; ++k) ASSERT_EQ(got[k], ref[k].nr) << (desc ? "DESC " : "") << k;
  }
}

// A text column whose first values nearly all differ, so that its sort
// stops looking values up after the first few thousand, with runs of a
// value repeated in the rows around that point and at the end: each order
// is the reference order, ties in file order.
TEST_F(DaoTest, TextsRepeatedRowAfterRowWhereTheSortStopsLookingThemUp) {
  const int kRows = 5000;
  DbfWriter w;
  w.CodePageMark(0x64).Field(dbf_testing::NumField("SYMBOL", 6)).Field(dbf_testing::CharField("NAZWA", 20));
  std::vector<std::pair<int, std::string>> rows;
  for (int i = 0; i < kRows; ++i) {
    const bool repeat = (i >= 4080 && i < 4110) || i >= 4990;
    std::string name = repeat ? rows.back().second : "Łęcka " + std::to_string((i * 7919) % kRows);
    rows.emplace_back(i, name);
    w.Record({i, name});
  }
  w.WriteTo(dbs_, "POWTORY");
  for (bool desc : {false, true}) {
    std::vector<std::pair<int, std::string>> ref = rows;
    std::stable_sort(ref.begin(), ref.end(), [&](const auto& a, const auto& b) {
      const int c = dao::sql::CompareText(a.second, b.second);
      return desc ? c > 0 : c < 0;
    });
    CDaoRecordset rs(&db_);
    rs.m_strSort = desc ? "NAZWA DESC" : "NAZWA";
    rs.Open(AFX_DAO_USE_DEFAULT_TYPE, "POWTORY");
    std::vector<double> got = Symbols(rs);
    ASSERT_EQ(got.size(), ref.size());
    for (int k = 0; k < kRows; ++k) ASSERT_EQ(got[k], ref[k].first) << (desc ? "DESC " : "") << k;
  }
}

// Numbers of many distinct values and of few: each order is the reference
// order, ties in file order, Null first (last for DESC).
TEST_F(DaoTest, NumbersOfManyAndFewDistinctValuesSortByValue) {
  const int kRows = 3000;
  DbfWriter w;
  w.Field(dbf_testing::NumField("SYMBOL", 5)).Field(dbf_testing::NumField("KWOTA", 9, 2))
      .Field(dbf_testing::NumField("GRUPA", 2));
  struct Ref {
    int nr;
    double amount;  // NaN: blank
    int group;
  };
  std::vector<Ref> rows;
  for (int i = 0; i < kRows; ++i) {
    Ref r{i, i % 97 == 0 ? std::nan("") : ((i * 7919) % 100003) / 100.0 - 400, (i * 13) % 4};
    rows.push_back(r);
    w.Record({r.nr, std::isnan(r.amount) ? Cell() : Cell(r.amount), r.group});
  }
  w.WriteTo(dbs_, "KWOTY");
  auto less_amount = [](const Ref& a, const Ref& b) {
    if (std::isnan(a.amount) || std::isnan(b.amount)) return std::isnan(a.amount) && !std::isnan(b.amount);
    return a.amount < b.amount;
  };
  const struct {
    const char* sort;
    std::function<bool(const Ref&, const Ref&)> less;
  } cases[] = {
      {"KWOTA", less_amount},
      {"KWOTA DESC", [&](const Ref& a, const Ref& b) { return less_amount(b, a); }},
      {"GRUPA DESC, KWOTA", [&](const Ref& a, const Ref& b) {
         return a.group != b.group ? a.group > b.group : less_amount(a, b);
       }},
  };
  for (const auto& c : cases) {
    std::vector<Ref> ref = rows;
    std::stable_sort(ref.begin(), ref.end(), c.less);
    CDaoRecordset rs(&db_);
    rs.m_strSort = c.sort;
    rs.Open(AFX_DAO_USE_DEFAULT_TYPE, "kwoty");
    std::vector<double> got = Symbols(rs);
    ASSERT_EQ(got.size(), ref.size()) << c.sort;
    for (int k = 0; k < kRows; ++k) ASSERT_EQ(got[k], ref[k].nr) << c.sort << " row " << k;
  }
}

// A memo field whose blocks are not all marked as text (an FPT object block
// where a text belongs) sorts its texts by the collation and its binary
// values after them, whatever kind its first record holds.
TEST_F(DaoTest, AMemoFieldOfTextAndBinaryBlocksSortsItsTextsByCollation) {
  DbfWriter w;
  w.CodePageMark(0x64)
      .Field(dbf_testing::NumField("SYMBOL", 2))
      .Field(dbf_testing::MemoField("UWAGI"))
      .Record({1, Cell::Binary("zzz")})  // an object block (type 2)
      .Record({2, "Mama"})
      .Record({3, "Łódź"})
      .Record({4, nullptr});
  w.WriteTo(dbs_, "memy");
  struct Case {
    const char* sort;
    std::vector<double> symbols;
  };
  const Case cases[] = {
      {"UWAGI", {4, 3, 2, 1}},  // Null, Łódź before Mama, then the binary value
      {"UWAGI DESC", {1, 2, 3, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sort);
    CDaoRecordset rs(&db_);
    rs.m_strSort = c.sort;
    rs.Open(AFX_DAO_USE_DEFAULT_TYPE, "memy");
    EXPECT_EQ(Symbols(rs), c.symbols);
  }
}

TEST_F(DaoTest, DeletedRowsAndDefaultCodePageFollowTheEngineSettings) {
  dao::Engine().deliver_deleted = true;
  CDaoRecordset rs(&db_);
  rs.Open(AFX_DAO_USE_DEFAULT_TYPE, "podmioty");
  EXPECT_EQ(Symbols(rs), (std::vector<double>{1, 2, 3, 10}));

  // A table without a code-page mark is read in the engine's default code page.
  DbfWriter w;
  w.CodePage(1250).Field(dbf_testing::CharField("NAZWA", 10)).Record({"Łódź"});
  w.WriteTo(dbs_, "nomark");
  dao::Engine().default_code_page = 1250;
  CDaoRecordset t(&db_);
  t.Open(AFX_DAO_USE_DEFAULT_TYPE, "nomark");
  EXPECT_EQ(t.GetFieldValue("NAZWA").TextView(), "Łódź");
}

TEST_F(DaoTest, EachRowTellsItsRecordNumberAndDeletionMark) {
  struct Case {
    bool deliver_deleted;
    const char* sort;
    std::vector<DWORD> records;
    std::vector<BOOL> deleted;
  };
  const Case cases[] = {
      {false, "", {1, 3, 4}, {FALSE, FALSE, FALSE}},
      {true, "", {1, 2, 3, 4}, {FALSE, TRUE, FALSE, FALSE}},
      {true, "SYMBOL DESC", {4, 3, 2, 1}, {FALSE, FALSE, TRUE, FALSE}},
  };
  for (const Case& c : cases) {
    dao::Engine().deliver_deleted = c.deliver_deleted;
    CDaoRecordset rs(&db_);
    rs.m_strSort = c.sort;
    rs.Open(AFX_DAO_USE_DEFAULT_TYPE, "podmioty");
    std::vector<DWORD> records;
    std::vector<BOOL> deleted;
    for (; !rs.IsEOF(); rs.MoveNext()) {
      records.push_back(rs.GetRecordNumber());
      deleted.push_back(rs.IsRecordDeleted());
    }
    EXPECT_EQ(records, c.records) << c.sort;
    EXPECT_EQ(deleted, c.deleted) << c.sort;
    EXPECT_EQ(DaoErrorOf([&] { rs.GetRecordNumber(); }), dao_error::kRecordNotCurrent);
    EXPECT_EQ(DaoErrorOf([&] { rs.IsRecordDeleted(); }), dao_error::kRecordNotCurrent);
  }
  CDaoRecordset closed(&db_);
  EXPECT_EQ(DaoErrorOf([&] { closed.GetRecordNumber(); }), dao_error::kObjectInvalid);
}

TEST_F(DaoTest, WhatHostsNeedOfTheTableComesThroughTheRecordset) {
  CDaoRecordset rs(&db_);
  EXPECT_EQ(rs.GetStoredRecordCount(), 0u);
  EXPECT_EQ(rs.GetTablePath(), "");
  rs.m_strFilter = "SYMBOL > 2";
  rs.Open(AFX_DAO_USE_DEFAULT_TYPE, "PODMIOTY");
  // Every stored record, the deleted one too, however few the result has.
  EXPECT_EQ(rs.GetStoredRecordCount(), 4u);
  EXPECT_EQ(rs.GetTablePath(), dbs_ + "/PODMIOTY.DBF");
  const struct {
    const char* name;
    char type;
    long length;
  } declared[] = {{"SYMBOL", 'N', 5}, {"NAZWA", 'C', 20}, {"AKTYWNY", 'L', 1}, {"OD", 'D', 8}, {"UWAGI", 'M', 10}};
  for (const auto& d : declared) {
    CDaoFieldInfo info;
    rs.GetFieldInfo(d.name, info);
    EXPECT_EQ(info.m_chXbaseType, d.type) << d.name;
    EXPECT_EQ(info.m_lLength, d.length) << d.name;
  }
  rs.Close();
  EXPECT_EQ(rs.GetStoredRecordCount(), 0u);
  EXPECT_TRUE(dao::IsKnownCodePage(852));
  EXPECT_FALSE(dao::IsKnownCodePage(1200));
  EXPECT_EQ(dao::KnownCodePages().front(), 437);
}

TEST_F(DaoTest, ACutShortTableDeliversWhatIsThereAndThenSaysSo) {
  DbfWriter w;
  w.Field(dbf_testing::NumField("N", 3)).Record({1}).Record({2}).Record({3});
  std::string bytes = w.Bytes();
  bytes.resize(w.RecordOffset(2));  // the third record is gone
  dbf_testing::WriteFile(dbs_ + "/cut.dbf", bytes);

  for (bool sorted : {false, true}) {
    CDaoRecordset rs(&db_);
    if (sorted) rs.m_strSort = "N DESC";
    rs.Open(AFX_DAO_USE_DEFAULT_TYPE, "cut");
    EXPECT_EQ(rs.GetFieldValue("N").dblVal, sorted ? 2.0 : 1.0);
    rs.MoveNext();
    std::string text;
    EXPECT_EQ(DaoErrorOf([&] { rs.MoveNext(); }, &text), dao_error::kTableCutShort) << sorted;
    EXPECT_NE(text.find("3 records"), std::string::npos) << text;
    EXPECT_NE(text.find("only 2"), std::string::npos) << text;
    EXPECT_EQ(DaoErrorOf([&] { rs.MoveLast(); }), dao_error::kTableCutShort);
  }
  bytes.resize(w.RecordOffset(0));  // no record at all
  dbf_testing::WriteFile(dbs_ + "/cut.dbf", bytes);
  CDaoRecordset none(&db_);
  EXPECT_EQ(DaoErrorOf([&] { none.Open(AFX_DAO_USE_DEFAULT_TYPE, "cut"); }), dao_error::kTableCutShort);
  EXPECT_FALSE(none.IsOpen());
}

TEST_F(DaoTest, FailuresCarryTheEngineNumbers) {
  struct Case {
    std::string sql;
    long code;
  };
  const std::vector<Case> cases = {
      {Statement("brak", dbs_), dao_error::kTableNotFound},
      {Statement("podmioty", dir_.path() + "/nie/ma"), dao_error::kNotValidPath},
      {Statement("podmioty", dbs_) + " WHERE", dao_error::kSyntaxInExpression},
      {Statement("podmioty", dbs_) + " WHERE NIEMA = 1", dao_error::kTooFewParameters},
      {Statement("podmioty", dbs_) + " WHERE NAZWA = 1", dao_error::kTypeMismatch},
      {"SELECT * FROM", dao_error::kSyntaxInFrom},
      {"UPDATE podmioty SET x = 1", dao_error::kNotSelect},
  };
  for (const Case& c : cases) {
    CDaoRecordset rs(&db_);
    EXPECT_EQ(DaoErrorOf([&] { rs.Open(AFX_DAO_USE_DEFAULT_TYPE, c.sql.c_str()); }), c.code) << c.sql;
    EXPECT_FALSE(rs.IsOpen());
  }

  CDaoRecordset rs(&db_);
  rs.Open(AFX_DAO_USE_DEFAULT_TYPE, "podmioty");
  EXPECT_EQ(DaoErrorOf([&] { rs.Open(AFX_DAO_USE_DEFAULT_TYPE, "podmioty"); }), dao_error::kInvalidArgument);
  EXPECT_EQ(DaoErrorOf([&] { rs.GetFieldValue("NIEMA"); }), dao_error::kItemNotFound);
  EXPECT_EQ(DaoErrorOf([&] { rs.GetFieldValue(5); }), dao_error::kItemNotFound);
  EXPECT_EQ(DaoErrorOf([&] { rs.Edit(); }), dao_error::kReadOnly);
  EXPECT_EQ(DaoErrorOf([&] { rs.AddNew(); }), dao_error::kReadOnly);

  CDaoDatabase closed;
  CDaoRecordset nodb(&closed);
  EXPECT_EQ(DaoErrorOf([&] { nodb.Open(AFX_DAO_USE_DEFAULT_TYPE, "podmioty"); }), dao_error::kObjectInvalid);
  EXPECT_EQ(DaoErrorOf([&] { closed.Open(dir_.File("nie").c_str()); }), dao_error::kNotValidPath);
  EXPECT_EQ(DaoErrorOf([&] { closed.Open(dbs_.c_str(), FALSE, TRUE, "ODBC;DSN=x"); }), dao_error::kNoInstallableIsam);
}

// What the file layer meets on the way to a table reaches the host as its
// own engine number: a missing name stays 3011 or 3044, refused access is
// 3051 and another failure of the system 3043, each naming the place.
TEST_F(DaoTest, RefusedAccessAndFailingDisksAreNotMissingTables) {
  struct Case {
    const char* name;
    std::function<void(dbf_testing::FaultEnv&)> fault;
    std::string sql;
    long code;
    std::string description;  // a part of it
  };
  const std::string locked = dir_.File("DBFS/LOCKED");
  const std::vector<Case> cases = {
      {"missing_table_stays_3011", [](dbf_testing::FaultEnv&) {}, Statement("brak", dbs_), dao_error::kTableNotFound,
       "was not found in folder"},
      {"folder_refuses_access", [](dbf_testing::FaultEnv& f) { f.DenyFolder("DBFS"); }, Statement("podmioty", dbs_),
       dao_error::kAccessDenied, "\"" + dbs_ + "\": access is not permitted (Permission denied)"},
      {"folder_above_refuses_access", [](dbf_testing::FaultEnv& f) { f.DenyFolder("DBFS"); },
       Statement("podmioty", locked), dao_error::kAccessDenied,
       "Folder \"" + locked + "\" cannot be read: access to \"" + dbs_ + "\" is not permitted"},
      {"table_file_refuses_access",
       [](dbf_testing::FaultEnv& f) { f.FailOpen("PODMIOTY.DBF", "Permission denied", afx::fs::Failure::kNotPermitted); },
       Statement("podmioty", dbs_), dao_error::kAccessDenied, "access is not permitted"},
      {"memo_file_refuses_access",
       [](dbf_testing::FaultEnv& f) { f.FailOpen("PODMIOTY.FPT", "Permission denied", afx::fs::Failure::kNotPermitted); },
       Statement("podmioty", dbs_), dao_error::kAccessDenied, "memo file"},
      {"folder_cannot_be_listed", [](dbf_testing::FaultEnv& f) { f.FailList("DBFS"); }, Statement("podmioty", dbs_),
       dao_error::kDiskError, "injected listing failure"},
      {"table_file_fails_to_open", [](dbf_testing::FaultEnv& f) { f.FailOpen("PODMIOTY.DBF", "Input/output error"); },
       Statement("podmioty", dbs_), dao_error::kDiskError, "cannot be opened: Input/output error"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dbf_testing::FaultEnv env;
    c.fault(env);
    afx::fs::ScopedEnv scoped(&env);
    CDaoRecordset rs(&db_);
    std::string description;
    EXPECT_EQ(DaoErrorOf([&] { rs.Open(AFX_DAO_USE_DEFAULT_TYPE, c.sql.c_str()); }, &description), c.code);
    EXPECT_NE(description.find(c.description), std::string::npos) << description;
    EXPECT_FALSE(rs.IsOpen());
  }

  // Opening a database on a folder whose parent refuses access.
  dbf_testing::FaultEnv env;
  env.DenyFolder("DBFS");
  afx::fs::ScopedEnv scoped(&env);
  CDaoDatabase db;
  std::string description;
  EXPECT_EQ(DaoErrorOf([&] { db.Open(locked.c_str()); }, &description), dao_error::kAccessDenied);
  EXPECT_NE(description.find("is not permitted"), std::string::npos) << description;
  EXPECT_EQ(DaoErrorOf([&] { db.Open(dir_.File("nie").c_str()); }), dao_error::kNotValidPath);
}

TEST_F(DaoTest, DigitsOfNumberFieldsAreExactWhereTheDoubleIsNot) {
  DbfWriter w;
  w.Field(dbf_testing::NumField("ID", 18))
      .Field(dbf_testing::FloatField("KWOTA", 10, 2))
      .Field(dbf_testing::CharField("NAZWA", 5))
      .Record({Cell::Raw("123456789012345678"), Cell::Raw("   -0.00"), "a"})
      .Record({Cell::Raw("  9007199254740993"), Cell::Raw("     -.50"), "b"})
      .Record({Cell::Blank(), Cell::Raw("   12.30"), "c"})
      .Record({Cell::Raw("            ****"), Cell::Raw("1"), "d"});
  w.WriteTo(dbs_, "LICZBY");
  struct Row {
    const char* id;  // null: blank
    const char* kwota;
    double id_double;
  };
  const Row rows[] = {{"123456789012345678", "0", 123456789012345678.0},
                      {"9007199254740993", "-0.5", 9007199254740992.0},
                      {nullptr, "12.3", 0}};
  CDaoRecordset rs(&db_);
  rs.Open(AFX_DAO_USE_DEFAULT_TYPE, "liczby");
  for (const Row& row : rows) {
    SCOPED_TRACE(row.kwota);
    ASSERT_FALSE(rs.IsEOF());
    CString digits = "left over";
    EXPECT_EQ(rs.GetFieldDigits(0, digits), row.id != nullptr);
    EXPECT_EQ(digits.str(), row.id ? row.id : "");
    EXPECT_TRUE(rs.GetFieldDigits("kwota", digits));
    EXPECT_EQ(digits.str(), row.kwota);
    COleVariant v;
    rs.GetFieldDigits("ID", v);
    if (row.id) {
      ASSERT_EQ(v.vt, VT_BSTR);
      EXPECT_EQ(std::string(v.TextView()), row.id);
      // The engine's value stays the nearest double.
      EXPECT_EQ(rs.GetFieldValue(0).dblVal, row.id_double);
    } else {
      EXPECT_EQ(v.vt, VT_NULL);
      EXPECT_EQ(rs.GetFieldValue(0).vt, VT_NULL);
    }
    rs.MoveNext();
  }
  // The damaged value fails as GetFieldValue fails for it.
  CString digits;
  std::string text;
  EXPECT_EQ(DaoErrorOf([&] { rs.GetFieldDigits("ID", digits); }, &text), dao_error::kBadFieldValue);
  EXPECT_NE(text.find("record 4"), std::string::npos) << text;
  EXPECT_EQ(DaoErrorOf([&] { rs.GetFieldValue("ID"); }), dao_error::kBadFieldValue);
  EXPECT_EQ(DaoErrorOf([&] { rs.GetFieldDigits("NAZWA", digits); }), dao_error::kTypeMismatch);
  EXPECT_EQ(DaoErrorOf([&] { rs.GetFieldDigits(3, digits); }), dao_error::kItemNotFound);
  EXPECT_EQ(DaoErrorOf([&] { rs.GetFieldDigits("NOPE", digits); }), dao_error::kItemNotFound);
  rs.MoveNext();
  EXPECT_EQ(DaoErrorOf([&] { rs.GetFieldDigits(1, digits); }), dao_error::kRecordNotCurrent);
}

TEST_F(DaoTest, DamagedFilesAndValuesAreNamed) {
  DbfWriter w;
  w.Field(dbf_testing::NumField("KWOTA", 5)).Record({1}).Record({Cell::Raw("*****")});
  w.WriteTo(dbs_, "zle");
  CDaoRecordset rs(&db_);
  rs.Open(AFX_DAO_USE_DEFAULT_TYPE, "zle");
  rs.MoveNext();
  std::string text;
  EXPECT_EQ(DaoErrorOf([&] { rs.GetFieldValue("KWOTA"); }, &text), dao_error::kBadFieldValue);
  EXPECT_NE(text.find("KWOTA"), std::string::npos) << text;
  EXPECT_NE(text.find("record 2"), std::string::npos) << text;

  std::string bytes = w.Bytes();
  bytes[0] = 0x30;  // a later format
  dbf_testing::WriteFile(dbs_ + "/vfp.dbf", bytes);
  CDaoRecordset vfp(&db_);
  EXPECT_EQ(DaoErrorOf([&] { vfp.Open(AFX_DAO_USE_DEFAULT_TYPE, "vfp"); }), dao_error::kDamagedFile);
}

// The facts that a failure carries besides its text: the table file, the
// field, the record and, for a value that cannot be read, its stored bytes,
// whichever call met it.
TEST_F(DaoTest, FailuresTellWhereTheyWereFoundAsData) {
  DbfWriter w;
  w.Field(dbf_testing::NumField("N", 3))
      .Field(dbf_testing::DateField("D"))
      .Record({1, Cell::Date(2024, 1, 5)})
      .Record({Cell::Raw("1x"), Cell::Raw("20240230")})
      .Record({3, Cell::Date(2024, 1, 6)});
  std::string bytes = w.Bytes();
  bytes.resize(w.RecordOffset(2));  // the third record is gone
  dbf_testing::WriteFile(dbs_ + "/FACTS.DBF", bytes);
  const auto info_of = [](const std::function<void()>& body) {
    CDaoErrorInfo info;
    try {
      body();
    } catch (CDaoException* e) {
      if (e->m_pErrorInfo) info = *e->m_pErrorInfo;
      e->Delete();
    }
    return info;
  };
  CDaoRecordset rs(&db_);
  rs.Open(AFX_DAO_USE_DEFAULT_TYPE, "facts");
  const std::string path = rs.GetTablePath().str();
  rs.MoveNext();
  COleVariant values[2];
  const int columns[] = {0, 1};
  CString digits;
  struct Case {
    const char* what;
    std::function<void()> read;
    const char* field;
    const char* stored;
  };
  const Case cases[] = {
      {"value", [&] { rs.GetFieldValue("D"); }, "D", "20240230"},
      {"values", [&] { rs.GetFieldValues(columns, 2, values); }, "N", "1x "},
      {"digits", [&] { rs.GetFieldDigits(0, digits); }, "N", "1x "},
  };
  for (const Case& c : cases) {
    const CDaoErrorInfo info = info_of(c.read);
    EXPECT_EQ(info.m_lErrorCode, dao_error::kBadFieldValue) << c.what;
    EXPECT_EQ(info.m_strTable.str(), path) << c.what;
    EXPECT_EQ(info.m_strField.str(), c.field) << c.what;
    EXPECT_EQ(info.m_lRecord, 2) << c.what;
    EXPECT_TRUE(info.m_bStored) << c.what;
    EXPECT_EQ(info.m_strStored, c.stored) << c.what;
  }
  const CDaoErrorInfo cut = info_of([&] { rs.MoveNext(); });
  EXPECT_EQ(cut.m_lErrorCode, dao_error::kTableCutShort);
  EXPECT_EQ(cut.m_strTable.str(), path);
  EXPECT_EQ(cut.m_lRecord, 3);  // the first record the file lacks
  EXPECT_TRUE(cut.m_strField.IsEmpty());
  EXPECT_FALSE(cut.m_bStored);

  bytes[0] = 0x30;  // a later format: damage that concerns no record
  dbf_testing::WriteFile(dbs_ + "/FACTS.DBF", bytes);
  CDaoRecordset damaged(&db_);
  const CDaoErrorInfo header = info_of([&] { damaged.Open(AFX_DAO_USE_DEFAULT_TYPE, "facts"); });
  EXPECT_EQ(header.m_lErrorCode, dao_error::kDamagedFile);
  EXPECT_EQ(header.m_strTable.str(), path);
  EXPECT_EQ(header.m_lRecord, 0);
  EXPECT_FALSE(header.m_bStored);
}

TEST_F(DaoTest, AReadFailureUnderAScanLeavesTheRowItStartedFromReadable) {
  // Enough records that a scan steps past the reader's first block.
  constexpr int kRows = 20000;
  DbfWriter w;
  w.Field(dbf_testing::NumField("NR", 6)).Field(dbf_testing::CharField("TEKST", 40));
  for (int i = 0; i < kRows; ++i) w.Record({i, "wiersz " + std::to_string(i)});
  w.WriteTo(dbs_, "DLUGA");
  dbf_testing::FaultEnv env;
  afx::fs::ScopedEnv scoped(&env);
  env.FailReadsFrom("dluga.dbf", w.RecordOffset(kRows / 2), "Input/output error");
  CDaoRecordset rs(&db_);
  rs.Open(AFX_DAO_USE_DEFAULT_TYPE, "dluga");
  long code = 0;
  double last = -1;
  while (code == 0 && !rs.IsEOF()) {
    last = rs.GetFieldValue(0).dblVal;
    code = DaoErrorOf([&] { rs.MoveNext(); });
  }
  ASSERT_EQ(code, dao_error::kDiskError);
  ASSERT_GE(last, 0);
  ASSERT_LT(last, kRows / 2);
  // The failed move leaves the row it started from current, and each kind
  // of field of it reads again; so does it after a second failed move.
  for (int attempt = 0; attempt < 2; ++attempt) {
    SCOPED_TRACE(attempt);
    EXPECT_EQ(rs.GetFieldValue(0).dblVal, last);
    EXPECT_EQ(std::string(rs.GetFieldValue(1).TextView()), "wiersz " + std::to_string(static_cast<int>(last)));
    CString digits;
    EXPECT_TRUE(rs.GetFieldDigits(0, digits));
    EXPECT_EQ(digits.str(), std::to_string(static_cast<int>(last)));
    EXPECT_EQ(DaoErrorOf([&] { rs.MoveNext(); }), dao_error::kDiskError);
  }
}

TEST_F(DaoTest, FieldValuesOfARowAreTheFieldValuesOneByOne) {
  CDaoRecordset rs(&db_);
  rs.Open(AFX_DAO_USE_DEFAULT_TYPE, "podmioty");
  const int columns[] = {4, 0, 1, 3, 2, 1};  // any order, a column twice
  constexpr int kCount = static_cast<int>(sizeof columns / sizeof columns[0]);
  std::vector<COleVariant> values(kCount, COleVariant("zostaje"));
  int rows = 0;
  for (; !rs.IsEOF(); rs.MoveNext(), ++rows) {
    rs.GetFieldValues(columns, kCount, values.data());
    for (int i = 0; i < kCount; ++i) {
      SCOPED_TRACE(i);
      EXPECT_TRUE(values[static_cast<size_t>(i)] == rs.GetFieldValue(columns[i]));
    }
  }
  EXPECT_EQ(rows, 3);
  // Errors as GetFieldValue's, in the order of the columns: a column that
  // does not exist before there being no current row.
  const int bad[] = {0, 5};
  EXPECT_EQ(DaoErrorOf([&] { rs.GetFieldValues(columns, kCount, values.data()); }), dao_error::kRecordNotCurrent);
  EXPECT_EQ(DaoErrorOf([&] { rs.GetFieldValues(bad + 1, 1, values.data()); }), dao_error::kItemNotFound);
  EXPECT_EQ(DaoErrorOf([&] { rs.GetFieldValues(columns, 0, values.data()); }), 0);
  rs.MoveFirst();
  values[1] = COleVariant("zostaje");
  EXPECT_EQ(DaoErrorOf([&] { rs.GetFieldValues(bad, 2, values.data()); }), dao_error::kItemNotFound);
  EXPECT_EQ(values[0].dblVal, 1);  // read before the column that failed
  EXPECT_EQ(std::string(values[1].TextView()), "zostaje");
  rs.Close();
  EXPECT_EQ(DaoErrorOf([&] { rs.GetFieldValues(columns, kCount, values.data()); }), dao_error::kObjectInvalid);
}

}  // namespace
