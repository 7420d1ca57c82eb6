/*
 * Turns the rows of one statement into Python records or columns. A Result opens the statement
 * once when built and lets the first read have that open; TakeCursor hands out a cursor either to
 * a Batches, read piece by piece, or to Columns, which gathers the rows in one go. Batches::Fetch
 * fills the batch that Record then reads, so a row index holds good until the next Fetch. A
 * Batches keeps its Result alive, while the Result knows its cursors weakly: a read can outlast
 * the caller's Result and still be ended by Close. Python's lock, released around engine calls,
 * guards the shared fields.
 */
#include "python/result.h"

#include <set>
#include <utility>

#include "platform/afx/exception.h"
#include "python/engine_failure.h"
#include "python/frame_columns.h"
#include "python/py_errors.h"
#include "python/py_facts.h"
#include "python/value_objects.h"

namespace py = pybind11;

namespace trasdll_py {
namespace {

// Compares by identity, so a subclass of dict or tuple is called like any other callable. The keys
// are made once per read and shared by its records.
RecordShape ShapeOf(const py::object& record_type, const std::vector<ColumnInfo>& columns, bool deleted) {
  RecordShape shape;
  if (record_type.is(py::reinterpret_borrow<py::object>(reinterpret_cast<PyObject*>(&PyDict_Type)))) {
    shape.kind = RecordShape::Kind::kDict;
  } else if (record_type.is(py::reinterpret_borrow<py::object>(reinterpret_cast<PyObject*>(&PyTuple_Type)))) {
    shape.kind = RecordShape::Kind::kTuple;
  } else {
    shape.kind = RecordShape::Kind::kCall;
    shape.make = record_type;
  }
  for (const std::string& key : UniqueKeys(columns, deleted)) {
    PyObject* name = TextObject(key);
    if (name == nullptr) throw py::error_already_set();
    // Interning may put another string object in name, so ownership is taken only afterwards.
    PyUnicode_InternInPlace(&name);
    shape.keys.push_back(py::reinterpret_steal<py::object>(name));
  }
  return shape;
}

}  // namespace

// Columns A, A, A_2 give A, A_3, A_2: the second A may not take A_2, which a later column bears as
// its own name.
std::vector<std::string> UniqueKeys(const std::vector<ColumnInfo>& columns, bool deleted) {
  std::vector<std::string> wanted;
  for (const ColumnInfo& c : columns) wanted.push_back(c.name);
  if (deleted) wanted.push_back("_deleted");
  const std::set<std::string> names(wanted.begin(), wanted.end());
  std::set<std::string> given;
  std::vector<std::string> keys;
  for (const std::string& name : wanted) {
    std::string key = name;
    for (int n = 2; given.count(key) > 0; ++n) {
      key = name + "_" + std::to_string(n);
      // Going back to name, already in given, keeps the loop running to the next number.
      if (names.count(key) > 0) key = name;  // another column's own name: try the next
    }
    given.insert(key);
    keys.push_back(std::move(key));
  }
  return keys;
}

// ---- Batches ----

Batches::Batches(std::shared_ptr<Result> owner, std::shared_ptr<Cursor> cursor,
                 std::vector<dao::SalvagedValue> salvaged_at_open)
    : owner_(std::move(owner)),
      cursor_(std::move(cursor)),
      salvaged_at_open_(std::move(salvaged_at_open)),
      shape_(ShapeOf(owner_->record_type(), owner_->facts().columns, owner_->options().deleted)),
      values_(std::make_unique<ValueObjects>(owner_->facts().columns)) {}

Batches::~Batches() {
  // The cursor's last holder closes it under the engine lock, which never
  // waits for Python's.
  cursor_.reset();
}

// Can run twice for one read: after an empty last batch ReadBatch closes, then its StopIteration
// makes Fetch close again. done_ is set before Python's lock is released, so a thread entering
// Fetch meanwhile sees the end.
void Batches::Close() {
  done_ = true;
  if (cursor_) {
    py::gil_scoped_release unlocked;
    cursor_->Close();
  }
}

// Leaves failures as Python's error and a null, since the iterator's C slot calls this and no C++
// exception may pass through Python's frames.
PyObject* Batches::Record(std::size_t r) {
  if (shape_.kind == RecordShape::Kind::kDict) return DictRecord(r);
  try {
    return MakeRecord(r).release().ptr();
  } catch (py::error_already_set& e) {
    e.restore();
  } catch (const std::bad_alloc&) {
    PyErr_NoMemory();
  }
  return nullptr;
}

// The usual record, on the shortest path: a dict made to its size, its
// values straight in.
PyObject* Batches::DictRecord(std::size_t r) {
  const PackedValue* row = batch_.Row(r);
  const std::size_t n = batch_.columns;
  const bool deleted = !batch_.deleted.empty();
  PyObject* record = _PyDict_NewPresized(static_cast<Py_ssize_t>(n + (deleted ? 1 : 0)));
  if (record == nullptr) return nullptr;
  for (std::size_t c = 0; c < n; ++c) {
    PyObject* v = values_->Get(c, row[c], batch_);
    const int stored = v == nullptr ? -1 : PyDict_SetItem(record, shape_.keys[c].ptr(), v);
    // The dict took a reference of its own, so ours goes whether or not the store worked; v is
    // null if the value could not be made.
    Py_XDECREF(v);
    if (stored != 0) {
      Py_DECREF(record);
      return nullptr;
    }
  }
  if (deleted && PyDict_SetItem(record, shape_.keys[n].ptr(), batch_.deleted[r] ? Py_True : Py_False) != 0) {
    Py_DECREF(record);
    return nullptr;
  }
  return record;
}

py::object Batches::MakeRecord(std::size_t r) {
  const PackedValue* row = batch_.Row(r);
  const std::size_t n = batch_.columns;
  const bool deleted = !batch_.deleted.empty();
  const std::size_t width = n + (deleted ? 1 : 0);
  const auto value = [&](std::size_t c) -> PyObject* {
    // Index n, one past the last column, stands for the deletion mark.
    if (c == n) return py::bool_(batch_.deleted[r] != 0).release().ptr();
    PyObject* v = values_->Get(c, row[c], batch_);
    if (v == nullptr) throw py::error_already_set();
    return v;
  };
  if (shape_.kind == RecordShape::Kind::kTuple) {
    py::tuple record(width);
    // The tuple takes over the new reference; if a later value throws, its unfilled slots are
    // null, which its release allows.
    for (std::size_t c = 0; c < width; ++c) PyTuple_SET_ITEM(record.ptr(), c, value(c));
    return std::move(record);
  }
  py::list items(width);
  for (std::size_t c = 0; c < width; ++c) {
    py::object v = py::reinterpret_steal<py::object>(value(c));
    PyList_SET_ITEM(items.ptr(), c, py::make_tuple(shape_.keys[c], v).release().ptr());
  }
  return shape_.make(items);
}

std::size_t Batches::Fetch() {
  // Stands outside the try below, so that a second caller's error does not close the read the
  // first is still busy with.
  if (busy_) throw UsageError("this iteration of the table is already being read (by another thread)");
  if (pending_failure_) {
    // Cleared before the throw: the call after this one finds done_ set and gets StopIteration.
    pending_failure_ = false;
    Close();
    throw EngineError(failure_);
  }
  if (done_) throw py::stop_iteration();
  try {
    return ReadBatch();
  } catch (...) {
    // A failure of the engine or of the report callback ends the read.
    Close();
    throw;
  }
}

std::size_t Batches::ReadBatch() {
  if (!salvaged_at_open_.empty()) {
    // Moved out first, because the callback runs Python code and another thread's Fetch could
    // otherwise tell the same values again.
    std::vector<dao::SalvagedValue> told = std::move(salvaged_at_open_);
    salvaged_at_open_.clear();
    owner_->Report(told);
  }
  // Marks batch_ as being written while Python's lock is released.
  busy_ = true;
  bool read = false;
  {
    py::gil_scoped_release unlocked;
    read = cursor_->Read(batch_);
  }
  busy_ = false;
  if (!read) throw UsageError("the table was closed while it was being read");
  owner_->Report(batch_.salvaged);
  if (batch_.failed && batch_.rows == 0) throw EngineError(batch_.failure);
  // Must be tested before end, as RowReader::Fill sets both on a failure. If row 41 fails, 40 rows
  // are returned now and the next Fetch throws.
  if (batch_.failed) {
    // The records before the failure first; the failure at the next call.
    pending_failure_ = true;
    failure_ = batch_.failure;
  } else if (batch_.end) {
    Close();  // the file is let go as soon as its rows are read
    if (batch_.rows == 0) throw py::stop_iteration();
  }
  return batch_.rows;
}

// ---- Result ----

Result::Result(std::string folder, std::string sql, bool plain_scan, ReadOptions options, py::object record_type,
               py::object report)
    : folder_(std::move(folder)),
      sql_(std::move(sql)),
      plain_scan_(plain_scan),
      options_(std::move(options)),
      record_type_(std::move(record_type)),
      report_(std::move(report)) {
  {
    py::gil_scoped_release unlocked;
    fresh_ = OpenResult::Open(folder_, sql_, options_, &fresh_salvaged_);
  }
  // A copy, since fresh_ leaves with the first read.
  facts_ = fresh_->facts();
}

Result::~Result() {
  // Python's lock is held here; the engine lock never waits for it.
  fresh_.reset();
}

void Result::CheckOpen() const {
  if (closed_) throw UsageError("the table is closed");
}

std::shared_ptr<Cursor> Result::TakeCursor(std::vector<dao::SalvagedValue>* salvaged) {
  CheckOpen();
  // Taken while Python's lock is held, so two threads cannot both get the constructor's open.
  std::unique_ptr<OpenResult> open = std::move(fresh_);
  if (open) {
    *salvaged = std::move(fresh_salvaged_);
    fresh_salvaged_.clear();
  } else {
    py::gil_scoped_release unlocked;
    open = OpenResult::Open(folder_, sql_, options_, salvaged);
  }
  Cursor::Reopen reopen;
  if (plain_scan_) {
    // Captures copies, so reopening does not depend on this Result still existing.
    reopen = [folder = folder_, sql = sql_, options = options_] {
      return OpenResult::Open(folder, sql, options, nullptr);
    };
  }
  auto cursor = std::make_shared<Cursor>(std::move(open), options_.deleted, std::move(reopen));
  // Forget the reads that have ended, keep the others for Close.
  std::vector<std::weak_ptr<Cursor>> live;
  for (const std::weak_ptr<Cursor>& c : cursors_) {
    if (!c.expired()) live.push_back(c);
  }
  live.push_back(cursor);
  cursors_ = std::move(live);
  return cursor;
}

std::shared_ptr<Batches> Result::Read() {
  std::vector<dao::SalvagedValue> salvaged;
  std::shared_ptr<Cursor> cursor = TakeCursor(&salvaged);
  // Needs the Result to be held by a shared_ptr. The values salvaged at the open are told at the
  // first Fetch.
  return std::make_shared<Batches>(shared_from_this(), std::move(cursor), std::move(salvaged));
}

py::list Result::Columns(bool decimals_as_float) {
  std::vector<dao::SalvagedValue> salvaged;
  std::shared_ptr<Cursor> cursor = TakeCursor(&salvaged);
  Report(salvaged);
  FrameColumns columns(facts_.columns, options_.deleted, decimals_as_float);
  RowBatch batch;
  for (;;) {
    bool read = false;
    {
      py::gil_scoped_release unlocked;
      read = cursor->Read(batch);
    }
    if (!read) throw UsageError("the table was closed while it was being read");
    Report(batch.salvaged);
    columns.Add(batch);
    // Unlike Batches, the rows gathered before a failure are dropped with the exception.
    if (batch.failed) throw EngineError(batch.failure);
    if (batch.end) break;
  }
  return columns.Take(UniqueKeys(facts_.columns, options_.deleted));
}

long Result::Length() {
  CheckOpen();
  if (length_) return *length_;
  long count = 0;
  {
    py::gil_scoped_release unlocked;
    // Leaves fresh_ for the first read, and is closed before Python's lock is taken back, being
    // declared after unlocked.
    std::unique_ptr<OpenResult> open = OpenResult::Open(folder_, sql_, options_, nullptr);
    count = open->CountRows();
  }
  length_ = count;
  return count;
}

void Result::Report(const std::vector<dao::SalvagedValue>& values) {
  if (report_.is_none()) return;
  for (const dao::SalvagedValue& v : values) report_(SalvagedObject(v));
}

void Result::Close() {
  // Set first, so no new read or count starts once the lock is released below.
  closed_ = true;
  std::vector<std::shared_ptr<Cursor>> live;
  for (const std::weak_ptr<Cursor>& c : cursors_) {
    // Strong references keep the cursors alive through the unlocked part, even if their Batches go
    // meanwhile.
    if (std::shared_ptr<Cursor> cursor = c.lock()) live.push_back(std::move(cursor));
  }
  cursors_.clear();
  std::unique_ptr<OpenResult> fresh = std::move(fresh_);
  py::gil_scoped_release unlocked;
  fresh.reset();
  for (const std::shared_ptr<Cursor>& cursor : live) cursor->Close();
}

}  // namespace trasdll_py
