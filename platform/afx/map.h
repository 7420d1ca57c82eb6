// CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>: the platform's hash map. Keys are
// hashed with HashKey<ARG_KEY> into a table of buckets (17 unless
// InitHashTable says otherwise), allocated at the first insertion; each
// bucket is a chain of entries. Entries are carved out of blocks of
// nBlockSize and recycled through a free list; the blocks are released by
// RemoveAll and the destructor. Keys compare with ==, so const char* keys
// compare as pointers. Iteration order is by bucket and is not the order of
// insertion. Like the platform's, the map is not copyable.
#pragma once

#include <cassert>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <type_traits>

#include "platform/afx/cstring.h"
#include "platform/afx/exception.h"
#include "platform/afx/object.h"
#include "platform/afx/position.h"
#include "platform/afx/types.h"

// The bucket hash of a key: the key's value shifted right by 4 for integers,
// enumerations and pointers (the low bits of pointers are mostly alignment).
template <class ARG_KEY>
inline UINT HashKey(ARG_KEY key) {
  using Bare = std::remove_cv_t<std::remove_reference_t<ARG_KEY>>;
  if constexpr (std::is_pointer_v<Bare>) {
    return static_cast<UINT>(reinterpret_cast<std::uintptr_t>(key) >> 4);
  } else {
    static_assert(std::is_integral_v<Bare> || std::is_enum_v<Bare>,
                  "HashKey needs a specialisation for this key type");
    return static_cast<UINT>(static_cast<std::uintmax_t>(key) >> 4);
  }
}

namespace afx::detail {
// Hash of text bytes (multiply by 33 and add each byte).
inline UINT HashText(const char* text, std::size_t length) {
  UINT hash = 0;
  for (std::size_t i = 0; i < length; ++i) hash = (hash << 5) + hash + static_cast<unsigned char>(text[i]);
  return hash;
}
}  // namespace afx::detail

template <>
inline UINT HashKey<const CString&>(const CString& key) {
  return afx::detail::HashText(key.GetString(), static_cast<std::size_t>(key.GetLength()));
}
template <>
inline UINT HashKey<CString>(CString key) {
  return afx::detail::HashText(key.GetString(), static_cast<std::size_t>(key.GetLength()));
}
// A null text hashes as an empty one.
template <>
inline UINT HashKey<LPCTSTR>(LPCTSTR key) {
  return key ? afx::detail::HashText(key, std::strlen(key)) : 0;
}

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
class CMap : public CObject {
 public:
  static constexpr UINT kDefaultHashTableSize = 17;

  // nBlockSize: how many entries are allocated at a time (values below 1
  // count as 1).
  explicit CMap(int nBlockSize = 10) : m_nBlockSize(nBlockSize > 0 ? nBlockSize : 1) {}
  CMap(const CMap&) = delete;
  CMap& operator=(const CMap&) = delete;
  ~CMap() override { RemoveAll(); }

  int GetCount() const { return m_nCount; }
  int GetSize() const { return m_nCount; }
  BOOL IsEmpty() const { return m_nCount == 0; }
  UINT GetHashTableSize() const { return m_nHashTableSize; }

  // Sets the number of buckets (a prime somewhat above the expected count
  // spreads keys best). With bAllocNow the table is allocated at once,
  // otherwise at the next insertion. Entries already in the map are moved
  // into the new buckets. A size of 0 is ignored. Throws CMemoryException
  // when the table cannot be had; the map is then unchanged.
  void InitHashTable(UINT nHashSize, BOOL bAllocNow = TRUE) {
    if (nHashSize == 0) return;
    if (!bAllocNow && m_nCount == 0) {
      FreeTable();
      m_nHashTableSize = nHashSize;
      return;
    }
    CAssoc** table = AllocTable(nHashSize);
    if (m_pHashTable) {
      for (UINT b = 0; b < m_nHashTableSize; ++b) {
        for (CAssoc* a = m_pHashTable[b]; a;) {
          CAssoc* next = a->pNext;
          const UINT bucket = a->nHashValue % nHashSize;
          a->pNext = table[bucket];
          table[bucket] = a;
          a = next;
        }
      }
    }
    FreeTable();
    m_pHashTable = table;
    m_nHashTableSize = nHashSize;
  }

  // True and the value in rValue when key is present; rValue is untouched
  // otherwise.
  BOOL Lookup(ARG_KEY key, VALUE& rValue) const {
    const CAssoc* a = Find(key);
    if (!a) return FALSE;
    rValue = a->value;
    return TRUE;
  }

  // The value of key, inserted zero-filled and default-constructed when key
  // is absent. The reference is valid until the entry is removed. Throws
  // CMemoryException when a new entry cannot be had.
  VALUE& operator[](ARG_KEY key) {
    if (CAssoc* a = Find(key)) return a->value;
    if (!m_pHashTable) m_pHashTable = AllocTable(m_nHashTableSize);
    const UINT hash = HashKey<ARG_KEY>(key);
    CAssoc* a = NewAssoc(key);
    a->nHashValue = hash;
    const UINT bucket = hash % m_nHashTableSize;
    a->pNext = m_pHashTable[bucket];
    m_pHashTable[bucket] = a;
    return a->value;
  }

  // Inserts key with newValue, or overwrites the value of a present key.
  void SetAt(ARG_KEY key, ARG_VALUE newValue) { (*this)[key] = newValue; }

  // Removes key; false when it was not present.
  BOOL RemoveKey(ARG_KEY key) {
    if (!m_pHashTable) return FALSE;
    const UINT hash = HashKey<ARG_KEY>(key);
    for (CAssoc** link = &m_pHashTable[hash % m_nHashTableSize]; *link; link = &(*link)->pNext) {
      if ((*link)->key == key) {
        CAssoc* a = *link;
        *link = a->pNext;
        FreeAssoc(a);
        return TRUE;
      }
    }
    return FALSE;
  }

  // Removes every entry and releases the bucket table and the entry blocks.
  // The table size stays.
  void RemoveAll() {
    if (m_pHashTable) {
      for (UINT b = 0; b < m_nHashTableSize; ++b) {
        for (CAssoc* a = m_pHashTable[b]; a; a = a->pNext) {
          std::destroy_at(&a->value);
          std::destroy_at(&a->key);
        }
      }
    }
    FreeTable();
    while (m_pBlocks) {
      Block* next = m_pBlocks->next;
      ::operator delete(static_cast<void*>(m_pBlocks));
      m_pBlocks = next;
    }
    m_pFreeList = nullptr;
    m_nCount = 0;
  }

  // Iteration: GetStartPosition gives null for an empty map; each
  // GetNextAssoc hands out one entry and advances rNextPosition, to null
  // after the last. Inserting or removing entries during a walk invalidates
  // the position.
  POSITION GetStartPosition() const { return ToPosition(FirstFrom(0)); }

  void GetNextAssoc(POSITION& rNextPosition, KEY& rKey, VALUE& rValue) const {
    const CAssoc* a = reinterpret_cast<const CAssoc*>(rNextPosition);
    assert(a && "GetNextAssoc past the end");
    rKey = a->key;
    rValue = a->value;
    const CAssoc* next = a->pNext ? a->pNext : FirstFrom(a->nHashValue % m_nHashTableSize + 1);
    rNextPosition = ToPosition(next);
  }

 private:
  struct CAssoc {
    CAssoc* pNext;
    UINT nHashValue;
    KEY key;
    VALUE value;
  };
  // A block header followed by m_nBlockSize entries' worth of storage.
  struct Block {
    Block* next;
  };
  static constexpr std::size_t kEntryOffset =
      (sizeof(Block) + alignof(CAssoc) - 1) / alignof(CAssoc) * alignof(CAssoc);

  static POSITION ToPosition(const CAssoc* a) {
    return reinterpret_cast<POSITION>(const_cast<CAssoc*>(a));
  }

  const CAssoc* FirstFrom(UINT bucket) const {
    if (!m_pHashTable) return nullptr;
    for (UINT b = bucket; b < m_nHashTableSize; ++b) {
      if (m_pHashTable[b]) return m_pHashTable[b];
    }
    return nullptr;
  }

  CAssoc* Find(ARG_KEY key) const {
    if (!m_pHashTable) return nullptr;
    const UINT hash = HashKey<ARG_KEY>(key);
    for (CAssoc* a = m_pHashTable[hash % m_nHashTableSize]; a; a = a->pNext) {
      if (a->key == key) return a;
    }
    return nullptr;
  }

  static CAssoc** AllocTable(UINT size) {
    try {
      return new CAssoc*[size]();
    } catch (const std::bad_alloc&) {
      AfxThrowMemoryException();
    }
  }

  void FreeTable() {
    delete[] m_pHashTable;
    m_pHashTable = nullptr;
  }

  CAssoc* NewAssoc(ARG_KEY key) {
    if (!m_pFreeList) {
      void* raw = nullptr;
      try {
        raw = ::operator new(kEntryOffset + sizeof(CAssoc) * static_cast<std::size_t>(m_nBlockSize));
      } catch (const std::bad_alloc&) {
        AfxThrowMemoryException();
      }
      Block* block = static_cast<Block*>(raw);
      block->next = m_pBlocks;
      m_pBlocks = block;
      CAssoc* entries = reinterpret_cast<CAssoc*>(static_cast<char*>(raw) + kEntryOffset);
      for (int i = m_nBlockSize - 1; i >= 0; --i) {
        entries[i].pNext = m_pFreeList;
        m_pFreeList = &entries[i];
      }
    }
    CAssoc* a = m_pFreeList;
    std::memset(static_cast<void*>(&a->key), 0, sizeof(KEY));
    ::new (static_cast<void*>(&a->key)) KEY(key);
    std::memset(static_cast<void*>(&a->value), 0, sizeof(VALUE));
    try {
      ::new (static_cast<void*>(&a->value)) VALUE;
    } catch (...) {
      std::destroy_at(&a->key);
      throw;
    }
    m_pFreeList = a->pNext;
    ++m_nCount;
    return a;
  }

  void FreeAssoc(CAssoc* a) {
    std::destroy_at(&a->value);
    std::destroy_at(&a->key);
    a->pNext = m_pFreeList;
    m_pFreeList = a;
    --m_nCount;
  }

 protected:
  CAssoc** m_pHashTable = nullptr;
  UINT m_nHashTableSize = kDefaultHashTableSize;
  int m_nCount = 0;
  CAssoc* m_pFreeList = nullptr;
  Block* m_pBlocks = nullptr;
  int m_nBlockSize;
};
