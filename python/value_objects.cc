/*
 * Turns packed batch values into Python objects: Get switches on the value's kind and returns a
 * new reference, or null with Python's error set. Dates and the texts of 'C' columns pass through
 * direct-mapped caches, where a newcomer evicts whatever held its slot. The caches own one
 * reference per filled slot until eviction or destruction, so the destructors need Python's lock
 * too.
 */
#include "python/value_objects.h"

#include <datetime.h>

#include <pybind11/pybind11.h>

#include <cstring>

#include "platform/afx/calendar.h"

namespace trasdll_py {

PyObject* TextObject(std::string_view text) {
  return PyUnicode_DecodeUTF8(text.data(), static_cast<Py_ssize_t>(text.size()), "surrogateescape");
}

TextCache::~TextCache() {
  for (Slot& s : slots_) Py_XDECREF(s.object);
}

PyObject* TextCache::Get(std::string_view text, std::uint32_t hash) {
  if (!on_ || text.size() > kLongest) return TextObject(text);
  Slot& slot = slots_[hash % kSlots];
  ++lookups_;
  // The hash only picks the slot and rejects quickly; comparing the bytes decides, so colliding
  // texts never get each other's object.
  if (slot.object != nullptr && slot.hash == hash && slot.bytes == text) {
    ++hits_;
    Py_INCREF(slot.object);
    return slot.object;
  }
  // After a fair sample, a column whose texts rarely repeat stops looking.
  if (lookups_ == 4096 && hits_ < lookups_ / 4) on_ = false;
  // Made before the slot is touched, so a failure leaves the old entry intact.
  PyObject* made = TextObject(text);
  if (made == nullptr) return nullptr;
  Py_XDECREF(slot.object);
  slot.hash = hash;
  slot.bytes.assign(text);
  slot.object = made;
  // The slot keeps one reference and the caller gets the other.
  Py_INCREF(made);
  return made;
}

ValueObjects::ValueObjects(const std::vector<ColumnInfo>& columns) : columns_(columns), texts_(columns.size()) {
  // PyDateTimeAPI is static to each source file, so the import must run here before
  // PyDate_FromDate is used. The macro returns no status, hence the second test.
  if (PyDateTimeAPI == nullptr) PyDateTime_IMPORT;
  if (PyDateTimeAPI == nullptr) throw pybind11::error_already_set();
  PyObject* module = PyImport_ImportModule("decimal");
  if (module == nullptr) throw pybind11::error_already_set();
  decimal_ = PyObject_GetAttrString(module, "Decimal");
  Py_DECREF(module);
  if (decimal_ == nullptr) throw pybind11::error_already_set();
}

ValueObjects::~ValueObjects() {
  for (DateSlot& s : dates_) Py_XDECREF(s.object);
  Py_XDECREF(decimal_);
}

PyObject* ValueObjects::Decimal(std::string_view digits) {
  // Digits are ASCII: the str is made without decoding.
  PyObject* text = PyUnicode_New(static_cast<Py_ssize_t>(digits.size()), 127);
  if (text == nullptr) return nullptr;
  // A maximum character of 127 gives one byte per character, so the bytes copy straight in.
  std::memcpy(PyUnicode_DATA(text), digits.data(), digits.size());
  PyObject* value = PyObject_CallOneArg(decimal_, text);
  Py_DECREF(text);
  return value;
}

PyObject* ValueObjects::Digits(std::size_t c, std::string_view digits) {
  // With no declared decimals, "12" becomes an int, but a stored "12.5" goes to Decimal, keeping
  // its fraction.
  if (columns_[c].decimals == 0 && digits.find('.') == std::string_view::npos) {
    const std::string text(digits);
    return PyLong_FromString(text.c_str(), nullptr, 10);
  }
  return Decimal(digits);
}

PyObject* ValueObjects::Date(std::int64_t serial) {
  // Serials 1024 apart share a slot: 45000 and 46024 both map to 968. The unsigned cast keeps the
  // index in range for negative serials, -1 giving 1023.
  DateSlot& slot = dates_[static_cast<std::uint64_t>(serial) % kDateSlots];
  if (slot.object != nullptr && slot.serial == serial) {
    Py_INCREF(slot.object);
    return slot.object;
  }
  int year = 0, month = 0, day = 0;
  afx::calendar::DateFromSerial(static_cast<std::int32_t>(serial), &year, &month, &day);
  PyObject* made = PyDate_FromDate(year, month, day);
  if (made == nullptr) return nullptr;
  Py_XDECREF(slot.object);
  slot.serial = serial;
  slot.object = made;
  Py_INCREF(made);
  return made;
}

PyObject* ValueObjects::Get(std::size_t c, const PackedValue& v, const RowBatch& batch) {
  switch (v.kind) {
    case PackedValue::kNull: Py_RETURN_NONE;
    case PackedValue::kFalse: Py_RETURN_FALSE;
    case PackedValue::kTrue: Py_RETURN_TRUE;
    case PackedValue::kDate: return Date(v.integer);
    case PackedValue::kInteger: return PyLong_FromLongLong(v.integer);
    case PackedValue::kDigits: return Digits(c, batch.Bytes(v));
    case PackedValue::kText:
      return columns_[c].type == 'C' ? texts_[c].Get(batch.Bytes(v), v.hash) : TextObject(batch.Bytes(v));
    case PackedValue::kBinary: {
      const std::string_view bytes = batch.Bytes(v);
      return PyBytes_FromStringAndSize(bytes.data(), static_cast<Py_ssize_t>(bytes.size()));
    }
  }
  PyErr_SetString(PyExc_SystemError, "a packed value of no known kind");
  return nullptr;
}

}  // namespace trasdll_py
