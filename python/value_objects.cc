#include "python/value_objects.h"

#include <datetime.h>

#include <cmath>
#include <cstring>
#include <pybind11/pybind11.h>

#include "platform/afx/calendar.h"

namespace trasdll_py {
namespace {

std::size_t HashOf(std::string_view text) { return std::hash<std::string_view>()(text); }

PyObject* BytesObject(std::string_view bytes) {
  return PyBytes_FromStringAndSize(bytes.data(), static_cast<Py_ssize_t>(bytes.size()));
}

PyObject* Bool(bool b) {
  PyObject* o = b ? Py_True : Py_False;
  Py_INCREF(o);
  return o;
}

PyObject* None() { Py_RETURN_NONE; }

}  // namespace

PyObject* TextObject(std::string_view text) {
  return PyUnicode_DecodeUTF8(text.data(), static_cast<Py_ssize_t>(text.size()), "surrogateescape");
}

std::string ScaledDigits(std::string_view digits, int decimals) {
  std::string out(digits);
  const std::size_t point = out.find('.');
  const int have = point == std::string::npos ? 0 : static_cast<int>(out.size() - point - 1);
  if (have >= decimals) return out;
  if (point == std::string::npos) out += '.';
  out.append(static_cast<std::size_t>(decimals - have), '0');
  return out;
}

std::string ScaledDigits(long long scaled, int decimals) {
  const bool negative = scaled < 0;
  unsigned long long units = negative ? 0ULL - static_cast<unsigned long long>(scaled) : static_cast<unsigned long long>(scaled);
  char buf[48];
  char* end = buf + sizeof buf;
  char* p = end;
  for (int i = 0; i < decimals; ++i) {
    *--p = static_cast<char>('0' + units % 10);
    units /= 10;
  }
  if (decimals > 0) *--p = '.';
  do {
    *--p = static_cast<char>('0' + units % 10);
    units /= 10;
  } while (units != 0);
  if (negative && scaled != 0) *--p = '-';
  return std::string(p, static_cast<std::size_t>(end - p));
}

TextCache::~TextCache() {
  for (Slot& s : slots_) Py_XDECREF(s.object);
}

PyObject* TextCache::Get(std::string_view text) {
  if (!on_ || text.size() > kLongest) return TextObject(text);
  Slot& slot = slots_[HashOf(text) % kSlots];
  ++lookups_;
  if (slot.object != nullptr && slot.bytes == text) {
    ++hits_;
    Py_INCREF(slot.object);
    return slot.object;
  }
  // After a fair sample, a column whose texts rarely repeat stops looking.
  if (lookups_ == 4096 && hits_ < lookups_ / 4) on_ = false;
  PyObject* made = TextObject(text);
  if (made == nullptr) return nullptr;
  Py_XDECREF(slot.object);
  slot.bytes.assign(text);
  slot.object = made;
  Py_INCREF(made);
  return made;
}

ValueObjects::ValueObjects(const std::vector<ColumnInfo>& columns) : columns_(columns), texts_(columns.size()) {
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

PyObject* ValueObjects::DecimalOf(const std::string& digits) {
  PyObject* text = PyUnicode_FromStringAndSize(digits.data(), static_cast<Py_ssize_t>(digits.size()));
  if (text == nullptr) return nullptr;
  PyObject* value = PyObject_CallOneArg(decimal_, text);
  Py_DECREF(text);
  return value;
}

PyObject* ValueObjects::Date(double serial) {
  const auto day = static_cast<std::int32_t>(std::floor(serial));
  DateSlot& slot = dates_[static_cast<std::uint32_t>(day) % kDateSlots];
  if (slot.object != nullptr && slot.serial == day) {
    Py_INCREF(slot.object);
    return slot.object;
  }
  int year = 0, month = 0, mday = 0;
  afx::calendar::DateFromSerial(day, &year, &month, &mday);
  PyObject* made = PyDate_FromDate(year, month, mday);
  if (made == nullptr) return nullptr;
  Py_XDECREF(slot.object);
  slot.serial = day;
  slot.object = made;
  Py_INCREF(made);
  return made;
}

PyObject* ValueObjects::Number(std::size_t c, const COleVariant& v) {
  const ColumnInfo& column = columns_[c];
  if (v.vt == VT_R8) {
    long long scaled = 0;
    // The reader left a double only where it gives the stored digits.
    ExactDouble(v.dblVal, column.length, column.decimals, &scaled);
    if (column.decimals == 0) return PyLong_FromLongLong(scaled);
    return DecimalOf(ScaledDigits(scaled, column.decimals));
  }
  if (v.vt != VT_BSTR) return None();
  const std::string_view digits = v.TextView();
  if (column.decimals == 0 && digits.find('.') == std::string_view::npos) {
    const std::string text(digits);
    return PyLong_FromString(text.c_str(), nullptr, 10);
  }
  return DecimalOf(ScaledDigits(digits, column.decimals));
}

PyObject* ValueObjects::Get(std::size_t c, const COleVariant& v) {
  switch (v.vt) {
    case VT_NULL:
    case VT_EMPTY: return None();
    case VT_BOOL: return Bool(v.boolVal != VARIANT_FALSE);
    case VT_DATE: return Date(v.date);
    default: break;
  }
  const char type = columns_[c].type;
  if (type == 'N' || type == 'F') return Number(c, v);
  if (v.vt == VT_BSTR) return type == 'C' ? texts_[c].Get(v.TextView()) : TextObject(v.TextView());
  if (v.vt == (VT_ARRAY | VT_UI1)) return BytesObject(v.BinaryView());
  if (v.vt == VT_R8) return PyFloat_FromDouble(v.dblVal);
  PyErr_Format(PyExc_TypeError, "the engine gave field %s a value of variant type %d, which has no Python form",
               columns_[c].name.c_str(), static_cast<int>(v.vt));
  return nullptr;
}

}  // namespace trasdll_py
