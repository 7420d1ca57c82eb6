/*
 * Gathers packed rows column by column and hands them over as numpy arrays. The constructor picks
 * a kind for each column, Add passes each value to AddValue, and Take moves the storage into
 * arrays. An int or date column that meets a value it cannot hold is rebuilt by ToObjects and
 * stays an object column from then on. Take empties the columns, so it comes once, after the last
 * Add.
 */
#include "python/frame_columns.h"

#include <pybind11/numpy.h>

#include <charconv>
#include <limits>

#include "python/py_facts.h"
#include "python/value_objects.h"

namespace py = pybind11;

namespace trasdll_py {
namespace {

enum class Kind { kInt, kFloat, kBool, kDate, kObject };

// The smallest int64 is the value numpy reads as NaT in a datetime64 array.
constexpr std::int64_t kNaT = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t kNanosPerDay = 86400LL * 1000000000LL;
// Days from the first serial day (1899-12-30) to 1970-01-01.
constexpr std::int64_t kUnixEpochSerial = 25569;
// The days that datetime64[ns] holds: 1677-09-22 to 2262-04-11.
constexpr std::int64_t kFirstNanosDay = -106751;
constexpr std::int64_t kLastNanosDay = 106750;

// Eighteen characters of digits fit int64 whatever they are, as its largest value has nineteen
// digits. A field of length 10 without decimals is thus kInt, one of length 20 is kObject from the
// start, and one of length 10 with 2 decimals is kFloat or kObject as asked.
Kind KindOf(const ColumnInfo& c, bool decimals_as_float) {
  switch (c.type) {
    case 'N':
    case 'F':
      if (c.decimals > 0) return decimals_as_float ? Kind::kFloat : Kind::kObject;
      return c.length <= 18 ? Kind::kInt : Kind::kObject;
    case 'D': return Kind::kDate;
    case 'L': return Kind::kBool;
    default: return Kind::kObject;
  }
}

// A typed array over a vector's storage, which the array owns from then on.
template <typename T>
py::array_t<T> ArrayOf(std::vector<T>&& values) {
  auto* owned = new std::vector<T>(std::move(values));
  // The capsule becomes the array's base object, so the vector lives until the array and its views
  // are gone. The values are not copied.
  py::capsule free_it(owned, [](void* p) { delete static_cast<std::vector<T>*>(p); });
  return py::array_t<T>(static_cast<py::ssize_t>(owned->size()), owned->data(), free_it);
}

py::array BoolArrayOf(std::vector<std::uint8_t>&& values) {
  // The view reads the same bytes as bools, one byte for each element, without a copy.
  return py::array_t<std::uint8_t>(ArrayOf(std::move(values))).attr("view")("bool");
}

}  // namespace

struct FrameColumns::Column {
  Kind kind = Kind::kObject;
  std::vector<std::int64_t> integers;  // kInt, kDate (nanoseconds)
  std::vector<double> floats;          // kFloat
  std::vector<std::uint8_t> flags;     // kBool
  std::vector<std::uint8_t> blank;     // kInt, kBool: the mask
  std::vector<PyObject*> objects;      // kObject: owned references

  // Drops the references that Take did not hand over, for instance when it was never called. This
  // needs Python's lock.
  ~Column() {
    for (PyObject* o : objects) Py_XDECREF(o);
  }
};

FrameColumns::FrameColumns(const std::vector<ColumnInfo>& columns, bool deleted, bool decimals_as_float)
    : infos_(columns), values_(std::make_unique<ValueObjects>(columns)), deleted_(deleted) {
  for (const ColumnInfo& c : columns) {
    auto column = std::make_unique<Column>();
    column->kind = KindOf(c, decimals_as_float);
    columns_.push_back(std::move(column));
  }
  // The deletion marks sit one place past the fields, at columns_[infos_.size()], and have no
  // ColumnInfo.
  if (deleted) {
    auto column = std::make_unique<Column>();
    column->kind = Kind::kBool;
    columns_.push_back(std::move(column));
  }
}

FrameColumns::~FrameColumns() = default;

// Makes a typed column an object column of the same values.
void FrameColumns::ToObjects(Column& column) {
  std::vector<PyObject*> objects;
  // rows_ counts the finished rows, so this leaves room for the value of the row being added as
  // well.
  objects.reserve(rows_ + 1);
  const auto keep = [&](PyObject* o) {
    if (o == nullptr) throw py::error_already_set();
    objects.push_back(o);
  };
  // Only kInt and kDate columns come here, and both keep their values in integers. A date goes
  // back exactly because it was stored as whole days: serial 45292 was kept as 19723 days of
  // nanoseconds, and 19723 + 25569 gives 45292 again.
  for (std::size_t r = 0; r < column.integers.size(); ++r) {
    if (column.kind == Kind::kInt) {
      keep(column.blank[r] ? py::none().release().ptr() : PyLong_FromLongLong(column.integers[r]));
    } else {
      // kDate: the day back from its nanoseconds.
      keep(column.integers[r] == kNaT ? py::none().release().ptr()
                                      : values_->Date(column.integers[r] / kNanosPerDay + kUnixEpochSerial));
    }
  }
  column.integers.clear();
  column.blank.clear();
  column.objects = std::move(objects);
  column.kind = Kind::kObject;
}

// A value that fits its typed array is appended there and the method returns. Leaving the switch
// by break means that the column holds objects, and the value is appended as one at the end.
void FrameColumns::AddValue(Column& column, std::size_t c, const PackedValue& v, const RowBatch& batch) {
  switch (column.kind) {
    case Kind::kInt: {
      std::int64_t integer = v.integer;
      if (v.kind == PackedValue::kDigits) {
        // A field too wide for its double: the digits, where int64 holds them.
        const std::string_view digits = batch.Bytes(v);
        const auto read = std::from_chars(digits.data(), digits.data() + digits.size(), integer);
        // The whole text must be read: "12.50" stops at the point, and twenty nines are out of
        // range. Either way the earlier rows become objects first, and this value follows them
        // below.
        if (read.ec != std::errc() || read.ptr != digits.data() + digits.size()) {
          ToObjects(column);  // one with decimals, or past int64
          break;
        }
      } else if (v.kind != PackedValue::kNull && v.kind != PackedValue::kInteger) {
        ToObjects(column);
        break;
      }
      // A blank stores 0 only to keep integers and blank the same length; the mask tells it from a
      // real 0.
      column.integers.push_back(v.kind == PackedValue::kNull ? 0 : integer);
      column.blank.push_back(v.kind == PackedValue::kNull ? 1 : 0);
      return;
    }
    case Kind::kFloat:
      if (v.kind == PackedValue::kDigits) {
        // The double nearest the stored digits, whatever the locale.
        const std::string_view digits = batch.Bytes(v);
        double d = std::numeric_limits<double>::quiet_NaN();
        // from_chars leaves d untouched when it fails, so digits it cannot read, or that are out
        // of range, come out as NaN.
        std::from_chars(digits.data(), digits.data() + digits.size(), d);
        column.floats.push_back(d);
      } else if (v.kind == PackedValue::kInteger) {
        column.floats.push_back(static_cast<double>(v.integer));
      } else {
        column.floats.push_back(std::numeric_limits<double>::quiet_NaN());
      }
      return;
    case Kind::kBool:
      column.flags.push_back(v.kind == PackedValue::kTrue ? 1 : 0);
      column.blank.push_back(v.kind == PackedValue::kNull ? 1 : 0);
      return;
    case Kind::kDate: {
      if (v.kind == PackedValue::kNull) {
        column.integers.push_back(kNaT);
        return;
      }
      const std::int64_t day = v.integer - kUnixEpochSerial;
      // Serial 200000 gives day 174431, past kLastNanosDay, so the column turns to objects. The
      // check comes before the multiplication, which could otherwise overflow int64.
      if (v.kind == PackedValue::kDate && day >= kFirstNanosDay && day <= kLastNanosDay) {
        column.integers.push_back(day * kNanosPerDay);
        return;
      }
      ToObjects(column);
      break;
    }
    case Kind::kObject: break;
  }
  PyObject* o = values_->Get(c, v, batch);
  if (o == nullptr) throw py::error_already_set();
  column.objects.push_back(o);
}

void FrameColumns::Add(const RowBatch& batch) {
  const std::size_t n = infos_.size();
  for (std::size_t r = 0; r < batch.rows; ++r) {
    const PackedValue* row = batch.Row(r);
    for (std::size_t c = 0; c < n; ++c) AddValue(*columns_[c], c, row[c], batch);
    if (deleted_) {
      columns_[n]->flags.push_back(batch.deleted[r]);
      // A mark is never blank, but the mask must be as long as the flags.
      columns_[n]->blank.push_back(0);
    }
    ++rows_;
  }
}

// Needs a key for each column, the deletion marks included, in the order of columns_.
py::list FrameColumns::Take(const std::vector<std::string>& keys) {
  py::list out;
  py::module_ numpy = py::module_::import("numpy");
  for (std::size_t c = 0; c < columns_.size(); ++c) {
    Column& column = *columns_[c];
    py::str key = Text(keys[c]);
    switch (column.kind) {
      case Kind::kInt:
        out.append(py::make_tuple(key, "int", ArrayOf(std::move(column.integers)), BoolArrayOf(std::move(column.blank))));
        break;
      case Kind::kFloat: out.append(py::make_tuple(key, "float", ArrayOf(std::move(column.floats)), py::none())); break;
      case Kind::kBool:
        out.append(py::make_tuple(key, "bool", BoolArrayOf(std::move(column.flags)), BoolArrayOf(std::move(column.blank))));
        break;
      case Kind::kDate:
        // The int64 nanoseconds are reinterpreted in place, so kNaT shows as NaT and no mask is
        // needed.
        out.append(py::make_tuple(key, "date", ArrayOf(std::move(column.integers)).attr("view")("datetime64[ns]"),
                                  py::none()));
        break;
      case Kind::kObject: {
        py::array objects = numpy.attr("empty")(column.objects.size(), "object");
        auto** slots = static_cast<PyObject**>(objects.mutable_data());
        for (std::size_t r = 0; r < column.objects.size(); ++r) {
          // The slot may already hold a reference from numpy, which is released before it is
          // overwritten; the X form also accepts a null slot.
          Py_XDECREF(slots[r]);
          slots[r] = column.objects[r];  // the array takes the reference
        }
        // The array owns the references now, and without this ~Column would release them a second
        // time.
        column.objects.clear();
        out.append(py::make_tuple(key, "object", objects, py::none()));
        break;
      }
    }
  }
  return out;
}

}  // namespace trasdll_py
