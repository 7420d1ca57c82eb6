#include "platform/afx/array.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/afx/cstring.h"
#include "platform/afx/ole_date_time.h"

namespace {

// A period-like record: plain members next to members with constructors.
struct Record {
  int reserved;
  char name[31];
  char year[5];
  COleDateTime from;
  COleDateTime to;
  BYTE variant;
  bool locked;
};

// Exposes the allocated size, which the platform keeps protected.
template <class T, class A>
struct Probe : CArray<T, A> {
  int Allocated() const { return this->m_nMaxSize; }
  int GrowBy() const { return this->m_nGrowBy; }
};

bool AllZero(const void* p, std::size_t n) {
  const auto* b = static_cast<const unsigned char*>(p);
  for (std::size_t i = 0; i < n; ++i) {
    if (b[i] != 0) return false;
  }
  return true;
}

TEST(CArray, NewElementsAreZeroFilledThenConstructed) {
  CArray<Record, Record> list;
  Record dirty;
  std::memset(static_cast<void*>(&dirty), 0xAB, sizeof dirty);
  dirty.from = COleDateTime(2024, 2, 29, 0, 0, 0);
  dirty.from.SetStatus(COleDateTime::null);
  list.Add(dirty);
  // Shrinking and growing again must not bring back the old bytes.
  list.SetSize(0, -1);
  list.SetSize(3);
  for (int i = 0; i < list.GetSize(); ++i) {
    const Record& r = list[i];
    EXPECT_EQ(r.reserved, 0);
    EXPECT_TRUE(AllZero(r.name, sizeof r.name));
    EXPECT_TRUE(AllZero(r.year, sizeof r.year));
    EXPECT_EQ(r.from.m_dt, 0.0);
    EXPECT_EQ(r.from.GetStatus(), COleDateTime::valid);
    EXPECT_EQ(r.to.GetStatus(), COleDateTime::valid);
    EXPECT_EQ(r.variant, 0);
    EXPECT_FALSE(r.locked);
  }
}

}  // namespace
