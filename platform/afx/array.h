// CArray<TYPE, ARG_TYPE>: the platform's growable array of values. It owns a
// contiguous block of elements; TYPE is what it stores and ARG_TYPE how
// elements are passed in (by value or by const reference). Every new element
// is zero-filled (every byte 0) and then default-constructed in place, so a
// plain structure comes out all zero apart from what its members' own
// constructors set. Elements are moved and copied with their own constructors
// and assignment, never byte-wise. Like the platform's, the array itself is not
// copyable; Copy and Append copy the elements.
#pragma once

#include <algorithm>
#include <cassert>
#include <climits>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

#include "platform/afx/exception.h"
#include "platform/afx/object.h"
#include "platform/afx/types.h"

template <class TYPE, class ARG_TYPE = const TYPE&>
class CArray : public CObject {
 public:
  CArray() = default;
  CArray(const CArray&) = delete;
  CArray& operator=(const CArray&) = delete;
  ~CArray() override { Release(); }

  int GetSize() const { return m_nSize; }
  int GetCount() const { return m_nSize; }
  int GetUpperBound() const { return m_nSize - 1; }
  BOOL IsEmpty() const { return m_nSize == 0; }

  // Makes the array nNewSize elements long. New elements are zero-filled and
  // default-constructed; elements past the new size are destroyed. A size of
  // 0 or less (a negative size counts as 0) also releases the storage, so the
  // size and the allocated size both become 0. nGrowBy >= 0 sets how many
  // elements a later growth allocates beyond the need (0: an amount that
  // rises with the size); a negative nGrowBy (-1) keeps the current setting.
  // Throws CMemoryException when the storage cannot be had; the array is then
  // unchanged.
  void SetSize(int nNewSize, int nGrowBy = -1) {
    if (nGrowBy >= 0) m_nGrowBy = nGrowBy;
    if (nNewSize <= 0) {
      Release();
      return;
    }
    if (nNewSize > m_nMaxSize) Reallocate(GrownCapacity(nNewSize));
    if (nNewSize > m_nSize) {
      ConstructNew(m_nSize, nNewSize - m_nSize);
    } else {
      std::destroy(m_pData + nNewSize, m_pData + m_nSize);
    }
    m_nSize = nNewSize;
  }

  // Destroys every element and releases the storage; grow-by stays.
  void RemoveAll() { SetSize(0, -1); }

  // Shrinks the storage to the current size.
  void FreeExtra() {
    if (m_nSize == m_nMaxSize) return;
    if (m_nSize == 0) {
      Release();
      return;
    }
    Reallocate(m_nSize);
  }

  // Unchecked element access, as the platform's: nIndex must be in
  // 0..GetUpperBound() (checked by an assertion in debug builds only).
  const TYPE& GetAt(int nIndex) const { return m_pData[Checked(nIndex)]; }
  TYPE& GetAt(int nIndex) { return m_pData[Checked(nIndex)]; }
  void SetAt(int nIndex, ARG_TYPE newElement) { m_pData[Checked(nIndex)] = newElement; }
  TYPE& ElementAt(int nIndex) { return m_pData[Checked(nIndex)]; }
  const TYPE& ElementAt(int nIndex) const { return m_pData[Checked(nIndex)]; }
  const TYPE& operator[](int nIndex) const { return m_pData[Checked(nIndex)]; }
  TYPE& operator[](int nIndex) { return m_pData[Checked(nIndex)]; }

  // The elements, contiguous; null while nothing is allocated. Valid until
  // the next operation that changes the size or the storage.
  const TYPE* GetData() const { return m_pData; }
  TYPE* GetData() { return m_pData; }

  // Sets element nIndex, growing the array to nIndex + 1 elements first when
  // it is shorter. A negative nIndex changes nothing.
  void SetAtGrow(int nIndex, ARG_TYPE newElement) {
    if (nIndex < 0) return;
    if (nIndex >= m_nSize) {
      // The argument may refer to an element of this array, which growing
      // would move; take the value before the storage changes.
      TYPE value(newElement);
      SetSize(nIndex + 1, -1);
      m_pData[nIndex] = std::move(value);
      return;
    }
    m_pData[nIndex] = newElement;
  }

  // Appends a copy of newElement (zero-filled and constructed first, then
  // assigned) and returns its index. Throws CMemoryException when the storage
  // cannot grow.
  int Add(ARG_TYPE newElement) {
    const int index = m_nSize;
    SetAtGrow(index, newElement);
    return index;
  }

  // Appends copies of every element of src (which may be this array) and
  // returns the index of the first one.
  int Append(const CArray& src) {
    const int old_size = m_nSize;
    const int count = src.m_nSize;
    if (count == 0) return old_size;
    SetSize(CheckedSum(old_size, count), -1);
    // Reads go through src, so appending an array to itself sees the moved
    // storage.
    for (int i = 0; i < count; ++i) m_pData[old_size + i] = src.m_pData[i];
    return old_size;
  }

  // Makes this array a copy of src.
  void Copy(const CArray& src) {
    if (&src == this) return;
    SetSize(src.m_nSize, -1);
    for (int i = 0; i < m_nSize; ++i) m_pData[i] = src.m_pData[i];
  }

  // Inserts nCount copies of newElement before element nIndex. An index at or
  // past the end grows the array to nIndex elements first (as SetAtGrow); a
  // negative index counts as 0; a count of 0 or less inserts nothing.
  void InsertAt(int nIndex, ARG_TYPE newElement, int nCount = 1) {
    if (nCount <= 0) return;
    if (nIndex < 0) nIndex = 0;
    TYPE value(newElement);  // the argument may be an element that moves
    if (nIndex >= m_nSize) {
      SetSize(CheckedSum(nIndex, nCount), -1);
    } else {
      const int old_size = m_nSize;
      SetSize(CheckedSum(old_size, nCount), -1);
      std::move_backward(m_pData + nIndex, m_pData + old_size, m_pData + old_size + nCount);
    }
    for (int i = 0; i < nCount; ++i) m_pData[nIndex + i] = value;
  }

  // Removes nCount elements from nIndex on; the part of that range that lies
  // outside the array is ignored.
  void RemoveAt(int nIndex, int nCount = 1) {
    if (nIndex < 0) {
      nCount += nIndex;
      nIndex = 0;
    }
    if (nCount <= 0 || nIndex >= m_nSize) return;
    nCount = std::min(nCount, m_nSize - nIndex);
    std::move(m_pData + nIndex + nCount, m_pData + m_nSize, m_pData + nIndex);
    std::destroy(m_pData + m_nSize - nCount, m_pData + m_nSize);
    m_nSize -= nCount;
  }

 private:
  int Checked(int nIndex) const {
    assert(nIndex >= 0 && nIndex < m_nSize && "CArray index out of range");
    return nIndex;
  }

  static int CheckedSum(int a, int b) {
    if (b > INT_MAX - a) AfxThrowMemoryException();
    return a + b;
  }

  // The allocated size for a need of `needed` elements.
  int GrownCapacity(int needed) const {
    std::int64_t grow_by = m_nGrowBy;
    if (grow_by == 0) grow_by = std::min<std::int64_t>(1024, std::max(4, m_nSize / 8));
    const std::int64_t wanted = std::max<std::int64_t>(needed, m_nMaxSize + grow_by);
    return static_cast<int>(std::min<std::int64_t>(wanted, INT_MAX));
  }

  // Zero-fills and default-constructs `count` elements from `first` on.
  void ConstructNew(int first, int count) {
    TYPE* p = m_pData + first;
    std::memset(static_cast<void*>(p), 0, static_cast<std::size_t>(count) * sizeof(TYPE));
    int done = 0;
    try {
      for (; done < count; ++done) ::new (static_cast<void*>(p + done)) TYPE;
    } catch (...) {
      std::destroy(p, p + done);
      throw;
    }
  }

  // Moves the elements into new storage of `capacity` (>= m_nSize) elements.
  void Reallocate(int capacity) {
    std::allocator<TYPE> alloc;
    if (static_cast<std::size_t>(capacity) > std::allocator_traits<std::allocator<TYPE>>::max_size(alloc)) {
      AfxThrowMemoryException();
    }
    TYPE* fresh = nullptr;
    try {
      fresh = alloc.allocate(static_cast<std::size_t>(capacity));
    } catch (const std::bad_alloc&) {
      AfxThrowMemoryException();
    }
    try {
      std::uninitialized_copy(std::make_move_iterator(MoveSource(m_pData)),
                              std::make_move_iterator(MoveSource(m_pData + m_nSize)), fresh);
    } catch (...) {
      alloc.deallocate(fresh, static_cast<std::size_t>(capacity));
      throw;
    }
    std::destroy(m_pData, m_pData + m_nSize);
    if (m_pData) alloc.deallocate(m_pData, static_cast<std::size_t>(m_nMaxSize));
    m_pData = fresh;
    m_nMaxSize = capacity;
  }

  // Elements whose move may throw are copied instead, so that a failed
  // reallocation leaves the old elements intact.
  static auto MoveSource(TYPE* p) {
    if constexpr (std::is_nothrow_move_constructible_v<TYPE> || !std::is_copy_constructible_v<TYPE>) {
      return p;
    } else {
      return static_cast<const TYPE*>(p);
    }
  }

  void Release() {
    std::destroy(m_pData, m_pData + m_nSize);
    if (m_pData) std::allocator<TYPE>().deallocate(m_pData, static_cast<std::size_t>(m_nMaxSize));
    m_pData = nullptr;
    m_nSize = 0;
    m_nMaxSize = 0;
  }

 protected:
  TYPE* m_pData = nullptr;
  int m_nSize = 0;
  int m_nMaxSize = 0;
  int m_nGrowBy = 0;
};
