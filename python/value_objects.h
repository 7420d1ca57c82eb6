// ValueObjects: the Python objects of one result's values, exactly as the
// table stores them: int for a number without decimals, decimal.Decimal
// from the stored digits for one with decimals (scaled to the decimals the
// field declares), datetime.date, bool, str, bytes for binary memos and G/P
// fields, None for a blank (a blank C field is ''). Texts and dates that
// repeat from row to row are handed out as the one object made for them.
// Every call needs Python's lock.
#pragma once

#include <Python.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "python/open_result.h"
#include "python/row_batch.h"

namespace trasdll_py {

// A small cache of the Python strings of one column's recent texts, found
// by their hash and bytes. It stops looking when the column's texts rarely
// repeat.
class TextCache {
 public:
  TextCache() = default;
  ~TextCache();
  TextCache(const TextCache&) = delete;
  TextCache& operator=(const TextCache&) = delete;

  // A new reference to the str of UTF-8 text, or null with Python's error set.
  PyObject* Get(std::string_view text, std::uint32_t hash);

 private:
  static constexpr std::size_t kSlots = 64;
  static constexpr std::size_t kLongest = 64;  // longer texts are not kept
  struct Slot {
    std::uint32_t hash = 0;
    std::string bytes;
    PyObject* object = nullptr;
  };
  std::vector<Slot> slots_ = std::vector<Slot>(kSlots);
  std::uint32_t lookups_ = 0;
  std::uint32_t hits_ = 0;
  bool on_ = true;
};

class ValueObjects {
 public:
  // The values of a result with these columns. Imports decimal and
  // datetime; throws pybind11::error_already_set when they fail.
  explicit ValueObjects(const std::vector<ColumnInfo>& columns);
  ~ValueObjects();
  ValueObjects(const ValueObjects&) = delete;
  ValueObjects& operator=(const ValueObjects&) = delete;

  // A new reference to the value v of column c of batch, or null with
  // Python's error set.
  PyObject* Get(std::size_t c, const PackedValue& v, const RowBatch& batch);
  // The number that a kDigits value's digits give.
  PyObject* Digits(std::size_t c, std::string_view digits);
  PyObject* Decimal(std::string_view digits);
  PyObject* Date(std::int64_t serial);

 private:
  struct DateSlot {
    std::int64_t serial = 0;
    PyObject* object = nullptr;
  };
  static constexpr std::size_t kDateSlots = 1024;

  std::vector<ColumnInfo> columns_;
  std::vector<TextCache> texts_;  // per column (used by C fields)
  std::vector<DateSlot> dates_ = std::vector<DateSlot>(kDateSlots);
  PyObject* decimal_ = nullptr;  // decimal.Decimal
};

// A new reference to str from UTF-8 text (bytes that are no UTF-8 as lone
// surrogates), or null with Python's error set.
PyObject* TextObject(std::string_view text);

}  // namespace trasdll_py
