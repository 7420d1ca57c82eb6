/*
 * Checks the CMap hash table and the HashKey functions that spread its keys. Most tests use byte
 * keys and values, whose small range lets a test cover every possible key and compare the result
 * with a std::map. Walk gathers a map's contents through its iteration calls, and ByteProbe shows
 * when the bucket table comes into being. Text keys are tested separately because they own memory
 * and hash by content.
 */
#include "platform/afx/map.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "platform/afx/cstring.h"

namespace {

using ByteMap = CMap<BYTE, BYTE, BYTE, BYTE>;

// Exposes whether the bucket table is allocated.
struct ByteProbe : ByteMap {
  using ByteMap::ByteMap;
  // Reads the base class's table pointer, which lets the tests tell a map that merely knows its
  // size from one that has allocated.
  bool HasTable() const { return m_pHashTable != nullptr; }
};

// Copies a map into an ordered one by iterating. GetNextAssoc fills key and value and moves pos
// on, and the loop ends when pos becomes null. A key met twice fails the emplace, which catches a
// walk that revisits a chain.
template <class Map, class K, class V>
std::map<K, V> Walk(const Map& m) {
  std::map<K, V> seen;
  K key{};
  V value{};
  for (POSITION pos = m.GetStartPosition(); pos;) {
    m.GetNextAssoc(pos, key, value);
    EXPECT_TRUE(seen.emplace(key, value).second) << "key handed out twice";
  }
  return seen;
}

TEST(CMap, BucketTableDefaultsTo17AndIsAllocatedAtFirstInsertion) {
  ByteProbe m;
  EXPECT_EQ(m.GetHashTableSize(), 17u);
  EXPECT_FALSE(m.HasTable());
  BYTE v = 0;
  // Lookup and removal have to cope with a missing table, and must not create one just to find
  // nothing.
  EXPECT_FALSE(m.Lookup(1, v));
  EXPECT_FALSE(m.RemoveKey(1));
  EXPECT_FALSE(m.HasTable());
  EXPECT_EQ(m.GetStartPosition(), nullptr);
  m.SetAt(1, 2);
  EXPECT_TRUE(m.HasTable());
  EXPECT_EQ(m.GetHashTableSize(), 17u);
}

TEST(CMap, SetOverwriteLookupRemove) {
  ByteMap m;
  m.SetAt(7, 70);
  m.SetAt(8, 80);
  m.SetAt(7, 71);  // overwrites
  EXPECT_EQ(m.GetCount(), 2);
  EXPECT_EQ(m.GetSize(), 2);
  BYTE v = 0;
  EXPECT_TRUE(m.Lookup(7, v));
  EXPECT_EQ(v, 71);
  // The marker 99 differs from every stored value, so any write by the failed lookup would show.
  v = 99;
  EXPECT_FALSE(m.Lookup(9, v));
  EXPECT_EQ(v, 99) << "a failed lookup leaves the value alone";
  EXPECT_TRUE(m.RemoveKey(7));
  EXPECT_FALSE(m.RemoveKey(7));
  EXPECT_FALSE(m.Lookup(7, v));
  EXPECT_EQ(m.GetCount(), 1);
  m.RemoveAll();
  EXPECT_TRUE(m.IsEmpty());
  EXPECT_FALSE(m.Lookup(8, v));
  m.SetAt(8, 1);  // usable again after RemoveAll
  EXPECT_TRUE(m.Lookup(8, v));
  EXPECT_EQ(v, 1);
}

TEST(CMap, SubscriptInsertsZeroValue) {
  ByteMap m;
  // Merely reading through the subscript adds the key, with the value zero and not leftover
  // memory. Use Lookup to test for presence without growing the map.
  EXPECT_EQ(m[5], 0);
  EXPECT_EQ(m.GetCount(), 1);
  // The subscript returns a reference to the stored value, so 0 + 3 + 3 gives 6 while the count
  // stays at 1.
  m[5] += 3;
  m[5] += 3;
  EXPECT_EQ(m[5], 6);
  EXPECT_EQ(m.GetCount(), 1);
}

// Every byte key: the shift-by-4 hash puts 16 keys in each used bucket, so
// chains, removal from the middle of a chain and the free list all get used.
TEST(CMap, AllByteKeysWithRemovalAndReuse) {
  // Three buckets for 256 keys force chains of more than 85 entries on average.
  ByteMap m(3);
  for (int k = 0; k < 256; ++k) m.SetAt(static_cast<BYTE>(k), static_cast<BYTE>(255 - k));
  EXPECT_EQ(m.GetCount(), 256);
  // Removes the 86 multiples of 3 from 0 to 255, which leaves 170 entries.
  for (int k = 0; k < 256; k += 3) EXPECT_TRUE(m.RemoveKey(static_cast<BYTE>(k)));
  std::map<BYTE, BYTE> expected;
  for (int k = 0; k < 256; ++k) {
    if (k % 3 != 0) expected[static_cast<BYTE>(k)] = static_cast<BYTE>(255 - k);
  }
  // The extra parentheses keep the commas of the template arguments from splitting the macro's
  // arguments.
  EXPECT_EQ((Walk<ByteMap, BYTE, BYTE>(m)), expected);
  // Puts the 86 removed keys back with the value 1. Key 0 must then read 1, while key 1, which
  // stayed in place, still reads 255 - 1 = 254.
  for (int k = 0; k < 256; k += 3) m.SetAt(static_cast<BYTE>(k), 1);
  EXPECT_EQ(m.GetCount(), 256);
  auto all = Walk<ByteMap, BYTE, BYTE>(m);
  EXPECT_EQ(all.size(), 256u);
  EXPECT_EQ(all[0], 1);
  EXPECT_EQ(all[1], 254);
}

TEST(CMap, InitHashTableRehashesPresentEntries) {
  ByteMap m;
  // The largest key is 49 * 5 = 245, so the keys fit a byte and stay distinct.
  for (int k = 0; k < 50; ++k) m.SetAt(static_cast<BYTE>(k * 5), static_cast<BYTE>(k));
  // An entry's bucket depends on the table size, so going from 17 to 3 buckets has to relink the
  // entries; otherwise lookups would search the wrong chain.
  m.InitHashTable(3);
  EXPECT_EQ(m.GetHashTableSize(), 3u);
  for (int k = 0; k < 50; ++k) {
    BYTE v = 0;
    ASSERT_TRUE(m.Lookup(static_cast<BYTE>(k * 5), v)) << k;
    EXPECT_EQ(v, k);
  }
  EXPECT_EQ((Walk<ByteMap, BYTE, BYTE>(m)).size(), 50u);
  m.InitHashTable(0);  // ignored
  EXPECT_EQ(m.GetHashTableSize(), 3u);
}

TEST(CMap, InitHashTableLaterAllocation) {
  ByteProbe m;
  // FALSE records the size but puts off the allocation, which the first insertion then makes.
  m.InitHashTable(101, FALSE);
  EXPECT_EQ(m.GetHashTableSize(), 101u);
  EXPECT_FALSE(m.HasTable());
  m[1] = 1;
  EXPECT_TRUE(m.HasTable());
}

TEST(CMap, TextKeysAndValues) {
  // Keys and values are stored as CString but passed by reference, so the map must hold copies:
  // the temporaries given to SetAt are gone after each call.
  CMap<CString, const CString&, CString, const CString&> m;
  for (int i = 0; i < 100; ++i) {
    m.SetAt(CString(("klucz numer " + std::to_string(i)).c_str()),
            CString(("wartość o długim tekście " + std::to_string(i)).c_str()));
  }
  CString v;
  EXPECT_TRUE(m.Lookup(CString("klucz numer 42"), v));
  EXPECT_EQ(v, "wartość o długim tekście 42");
  EXPECT_FALSE(m.Lookup(CString("Klucz numer 42"), v)) << "keys compare exactly";
  // Removes the even numbers; the 50 odd ones stay, among them the 41 looked for below.
  for (int i = 0; i < 100; i += 2) EXPECT_TRUE(m.RemoveKey(CString(("klucz numer " + std::to_string(i)).c_str())));
  EXPECT_EQ(m.GetCount(), 50);
  auto seen = Walk<decltype(m), CString, CString>(m);
  EXPECT_EQ(seen.size(), 50u);
  EXPECT_EQ(seen.count(CString("klucz numer 41")), 1u);
}

// Integers lose their low 4 bits: 0x35 >> 4 is 3 and 0x100 >> 4 is 0x10, so 16 neighbouring keys
// share a hash. A CString and a plain pointer to the same text must hash alike, the order of the
// bytes matters, and a null pointer counts as empty text.
TEST(HashKey, IntegersShiftAndTextHashesItsBytes) {
  EXPECT_EQ(HashKey<BYTE>(0x35), 3u);
  EXPECT_EQ(HashKey<int>(0x100), 0x10u);
  EXPECT_EQ(HashKey<const CString&>(CString("abc")), HashKey<LPCTSTR>("abc"));
  EXPECT_NE(HashKey<LPCTSTR>("abc"), HashKey<LPCTSTR>("acb"));
  EXPECT_EQ(HashKey<LPCTSTR>(nullptr), HashKey<LPCTSTR>(""));
}

}  // namespace
