/*
 * Checks the platform's array template: how it constructs, copies and moves elements, how its
 * storage grows and is given back, and what edits do at and beyond the bounds. Most tests use
 * heap-held strings, so that a wrong move or a lost element shows in the contents. A probe
 * subclass reads the protected storage figures, and a table of small edits, each run on the same
 * five letters, covers the index rules.
 */
#include "platform/afx/array.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "platform/afx/cstring.h"
#include "platform/afx/ole_date_time.h"

namespace {

// A period-like record: plain members next to members with constructors.
struct Record {
  // The plain members have no initial value of their own, so after default construction they show
  // whatever the storage held before.
  int reserved;
  char name[31];
  char year[5];
  COleDateTime from;
  COleDateTime to;
  BYTE variant;
  bool locked;
};

// Exposes the allocated size and grow-by, which the platform keeps protected.
template <class T, class A>
struct Probe : CArray<T, A> {
  // The this-> is needed because the base depends on the template parameters; an unqualified name
  // would not be looked up there.
  int Allocated() const { return this->m_nMaxSize; }
  int GrowBy() const { return this->m_nGrowBy; }
};

using TextArray = Probe<CString, const CString&>;

bool AllZero(const void* p, std::size_t n) {
  const auto* b = static_cast<const unsigned char*>(p);
  for (std::size_t i = 0; i < n; ++i) {
    if (b[i] != 0) return false;
  }
  return true;
}

// Texts long enough to live on the heap, so that a byte-wise move or a
// missed destructor shows under the address sanitizer.
CString Long(int i) { return CString(("element number " + std::to_string(i) + " of a long list").c_str()); }

// Copies the elements into standard strings, so that a whole array can be compared, and printed on
// failure, in one expectation.
std::vector<std::string> Contents(const CArray<CString, const CString&>& a) {
  std::vector<std::string> out;
  for (int i = 0; i < a.GetSize(); ++i) out.push_back(a[i].str());
  return out;
}

// Empties the array first, so the result holds exactly the given items whatever was there before.
void Fill(CArray<CString, const CString&>& a, const std::vector<std::string>& items) {
  a.RemoveAll();
  for (const auto& s : items) a.Add(CString(s));
}

TEST(CArray, NewElementsAreZeroFilledThenConstructed) {
  CArray<Record, Record> list;
  Record dirty;
  // Fills the record with a byte that is not zero, so that storage reused without clearing is
  // recognised by the checks below. The cast to void* tells the compiler that overwriting a class
  // with constructors is intended.
  std::memset(static_cast<void*>(&dirty), 0xAB, sizeof dirty);
  dirty.from = COleDateTime(2024, 2, 29, 0, 0, 0);
  dirty.from.SetStatus(COleDateTime::null);
  list.Add(dirty);
  EXPECT_EQ(list[0].from.GetStatus(), COleDateTime::null);
  // Shrinking and growing again (within and beyond the storage) must not
  // bring back the old bytes.
  list.SetSize(0, -1);
  // Dirties the first slot again. SetSize(1) then exposes a slot that has just held these bytes,
  // and SetSize(40) adds further ones.
  list.Add(dirty);
  list.SetSize(0);
  list.SetSize(1);
  list.SetSize(40);
  for (int i = 0; i < list.GetSize(); ++i) {
    const Record& r = list[i];
    SCOPED_TRACE(i);
    EXPECT_EQ(r.reserved, 0);
    EXPECT_TRUE(AllZero(r.name, sizeof r.name));
    EXPECT_TRUE(AllZero(r.year, sizeof r.year));
    EXPECT_EQ(r.from.m_dt, 0.0);
    EXPECT_EQ(r.from.GetStatus(), COleDateTime::valid);
    EXPECT_EQ(r.to.m_dt, 0.0);
    EXPECT_EQ(r.to.GetStatus(), COleDateTime::valid);
    EXPECT_EQ(r.variant, 0);
    EXPECT_FALSE(r.locked);
  }
}

TEST(CArray, AddedRecordIsCopiedWhole) {
  CArray<Record, Record> list;
  // The braces zero the record, so the bytes not written below have a known value when the record
  // is copied.
  Record r{};
  std::strcpy(r.name, "2024, styczeń");
  r.name[30] = 'x';  // bytes after the terminator are copied too
  r.from.SetDate(2024, 1, 1);
  r.to.SetDate(2024, 1, 31);
  r.locked = true;
  EXPECT_EQ(list.Add(r), 0);
  EXPECT_STREQ(list[0].name, "2024, styczeń");
  EXPECT_EQ(list[0].name[30], 'x');
  EXPECT_EQ(list[0].to.GetDay(), 31);
  EXPECT_TRUE(list[0].locked);
}

TEST(CArray, SetSizeZeroReleasesStorageAndKeepsGrowBy) {
  TextArray a;
  // Five elements with a grow-by of 7 already take storage for 7, one whole step.
  a.SetSize(5, 7);
  EXPECT_EQ(a.GrowBy(), 7);
  EXPECT_EQ(a.Allocated(), 7);
  for (int i = 0; i < 3; ++i) a.Add(Long(i));
  EXPECT_EQ(a.Allocated(), 14);  // 8 needed: grown by 7
  // A grow-by of -1 means that the current one is kept, so 7 is still there after the storage is
  // gone.
  a.SetSize(0, -1);
  EXPECT_EQ(a.GetSize(), 0);
  EXPECT_EQ(a.Allocated(), 0);
  EXPECT_EQ(a.GetData(), nullptr);
  EXPECT_EQ(a.GrowBy(), 7);
  EXPECT_TRUE(a.IsEmpty());
  EXPECT_EQ(a.GetUpperBound(), -1);
}

TEST(CArray, NegativeSizeCountsAsZero) {
  TextArray a;
  a.Add(Long(1));
  // The array holds an element here, so the call must destroy it and release the storage just as
  // SetSize(0) does.
  a.SetSize(-3);
  EXPECT_EQ(a.GetSize(), 0);
  EXPECT_EQ(a.Allocated(), 0);
}

TEST(CArray, AddReturnsIndicesAndGrowsGeometrically) {
  TextArray a;
  int reallocations = 0;
  int allocated = 0;
  for (int i = 0; i < 20000; ++i) {
    ASSERT_EQ(a.Add(Long(i)), i);
    // A changed allocation size is taken as one reallocation; the elements themselves are not
    // watched.
    if (a.Allocated() != allocated) {
      ++reallocations;
      allocated = a.Allocated();
    }
  }
  EXPECT_EQ(a.GetSize(), 20000);
  EXPECT_EQ(a.GetCount(), 20000);
  // Growing by a share of the size (capped at 1024) needs few steps; one
  // step per Add would make filling the array quadratic.
  EXPECT_LT(reallocations, 80);
  // Samples 21 elements, 0 to 19940, which come from different stages of the growth.
  for (int i = 0; i < 20000; i += 997) EXPECT_EQ(a[i], Long(i));
}

TEST(CArray, ElementsSurviveGrowthAndFreeExtra) {
  TextArray a;
  for (int i = 0; i < 100; ++i) a.Add(Long(i));
  // Shrinking to a size above zero may keep the storage; FreeExtra then cuts it to exactly 50, so
  // that SetSize(60) has to move the 50 texts into a new block.
  a.SetSize(50);
  a.FreeExtra();
  EXPECT_EQ(a.Allocated(), 50);
  a.SetSize(60);
  for (int i = 0; i < 50; ++i) EXPECT_EQ(a[i], Long(i));
  for (int i = 50; i < 60; ++i) EXPECT_TRUE(a[i].IsEmpty());
  a.SetSize(0);
  a.FreeExtra();
  EXPECT_EQ(a.Allocated(), 0);
}

TEST(CArray, ArgumentReferringToOwnElementSurvivesGrowth) {
  TextArray a;
  a.SetSize(0, 1);  // every Add reallocates
  a.Add(Long(0));
  // a[0] is a reference into the block that this Add replaces. The new element must be made from
  // it before the old block is released.
  for (int i = 1; i < 5; ++i) a.Add(a[0]);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(a[i], Long(0));
  // The same hazard with a gap: the array grows from 5 to 9 elements, and slots 5 to 7 are filled
  // with empty texts.
  a.SetAtGrow(8, a[4]);
  EXPECT_EQ(a[8], Long(0));
  a.SetAt(1, Long(1));
  // Making room for two elements moves the argument from slot 1 to slot 3. The inserted value must
  // be the text from before the move, so slots 0, 1 and 3 hold the same one.
  a.InsertAt(0, a[1], 2);
  EXPECT_EQ(a[0], Long(1));
  EXPECT_EQ(a[1], Long(1));
  EXPECT_EQ(a[3], Long(1));
}

// The edit is a plain function pointer, so the lambdas in the table cannot capture anything; the
// array reaches them as their argument.
struct EditCase {
  const char* name;
  void (*edit)(CArray<CString, const CString&>&);
  std::vector<std::string> expected;
};

// GoogleTest finds this by its name and argument type and prints the case's name instead of its
// raw bytes.
void PrintTo(const EditCase& c, std::ostream* os) { *os << c.name; }

class CArrayEdit : public ::testing::TestWithParam<EditCase> {};

TEST_P(CArrayEdit, GivesExpectedContents) {
  CArray<CString, const CString&> a;
  Fill(a, {"a", "b", "c", "d", "e"});
  GetParam().edit(a);
  EXPECT_EQ(Contents(a), GetParam().expected);
}

// Positions are those of the five letters a to e. Inserting at 7 fills 5 and 6 with empty texts.
// RemoveAt(-1, 2) covers positions -1 and 0, so only "a" goes. The case name becomes part of the
// test name and must therefore be unique and consist of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, CArrayEdit,
    ::testing::Values(
        EditCase{"InsertFront", [](auto& a) { a.InsertAt(0, CString("x")); }, {"x", "a", "b", "c", "d", "e"}},
        EditCase{"InsertMiddleTwice", [](auto& a) { a.InsertAt(2, CString("x"), 2); },
                 {"a", "b", "x", "x", "c", "d", "e"}},
        EditCase{"InsertAtEnd", [](auto& a) { a.InsertAt(5, CString("x")); }, {"a", "b", "c", "d", "e", "x"}},
        EditCase{"InsertPastEndGrows", [](auto& a) { a.InsertAt(7, CString("x")); },
                 {"a", "b", "c", "d", "e", "", "", "x"}},
        EditCase{"InsertNegativeIndexAtFront", [](auto& a) { a.InsertAt(-2, CString("x")); },
                 {"x", "a", "b", "c", "d", "e"}},
        EditCase{"InsertZeroCount", [](auto& a) { a.InsertAt(1, CString("x"), 0); }, {"a", "b", "c", "d", "e"}},
        EditCase{"RemoveOne", [](auto& a) { a.RemoveAt(1); }, {"a", "c", "d", "e"}},
        EditCase{"RemoveRange", [](auto& a) { a.RemoveAt(1, 3); }, {"a", "e"}},
        EditCase{"RemoveRangePastEndIsClamped", [](auto& a) { a.RemoveAt(3, 10); }, {"a", "b", "c"}},
        EditCase{"RemoveFromNegativeIndex", [](auto& a) { a.RemoveAt(-1, 2); }, {"b", "c", "d", "e"}},
        EditCase{"RemovePastEndIsIgnored", [](auto& a) { a.RemoveAt(5); }, {"a", "b", "c", "d", "e"}},
        EditCase{"SetAtGrow", [](auto& a) { a.SetAtGrow(6, CString("x")); }, {"a", "b", "c", "d", "e", "", "x"}},
        EditCase{"SetAtGrowNegativeIsIgnored", [](auto& a) { a.SetAtGrow(-1, CString("x")); },
                 {"a", "b", "c", "d", "e"}},
        EditCase{"ElementAtWrites", [](auto& a) { a.ElementAt(4) += "!"; }, {"a", "b", "c", "d", "e!"}},
        EditCase{"AppendSelf",
                 [](auto& a) { EXPECT_EQ(a.Append(a), 5); },
                 {"a", "b", "c", "d", "e", "a", "b", "c", "d", "e"}},
        EditCase{"CopyFromOther",
                 [](auto& a) {
                   CArray<CString, const CString&> other;
                   Fill(other, {"p", "q"});
                   a.Copy(other);
                 },
                 {"p", "q"}},
        EditCase{"CopySelf", [](auto& a) { a.Copy(a); }, {"a", "b", "c", "d", "e"}},
        EditCase{"RemoveAll", [](auto& a) { a.RemoveAll(); }, {}}),
    [](const ::testing::TestParamInfo<EditCase>& c) { return std::string(c.param.name); });

TEST(CArray, AppendKeepsTextOfLongElements) {
  TextArray a;
  TextArray b;
  for (int i = 0; i < 10; ++i) b.Add(Long(i));
  a.Add(Long(100));
  // Append answers the index of the first element it added, which is the size before the call,
  // here 1.
  EXPECT_EQ(a.Append(b), 1);
  ASSERT_EQ(a.GetSize(), 11);
  EXPECT_EQ(a[0], Long(100));
  for (int i = 0; i < 10; ++i) EXPECT_EQ(a[i + 1], Long(i));
}

#ifndef NDEBUG
// The index check exists in debug builds only, hence the NDEBUG guard. Index 1 is the first one
// past the single element; the failing access runs in a child process.
TEST(CArrayDeathTest, IndexOutOfRangeAssertsInDebugBuilds) {
  CArray<int, int> a;
  a.Add(1);
  EXPECT_DEATH((void)a[1], "out of range");
  EXPECT_DEATH((void)a.GetAt(-1), "out of range");
}
#endif

}  // namespace
