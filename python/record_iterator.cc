#include "python/record_iterator.h"

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <new>

#include "python/engine_failure.h"
#include "python/py_errors.h"
#include "python/result.h"

namespace py = pybind11;

namespace trasdll_py {
namespace {

// Between threads that share the iterator: each fetch ends a generation.
struct Handover {
  std::mutex mutex;
  std::condition_variable ended;
  std::uint64_t generation = 0;  // under mutex
};

struct RecordIteratorObject {
  PyObject_HEAD
  std::shared_ptr<Batches>* batches;  // owned; null once the records are through
  std::size_t rows;                   // of the current batch
  std::size_t at;                     // its next record
  bool fetching;                      // a thread fetches the next batch (under Python's lock)
  Handover* handover;                 // owned
};

PyTypeObject* g_type = nullptr;

// Sets Python's error for what Batches::Next threw.
void SetErrorOf(std::exception_ptr thrown) {
  try {
    std::rethrow_exception(thrown);
  } catch (py::error_already_set& e) {
    e.restore();
  } catch (const EngineError& e) {
    SetPythonError(e.failure());
  } catch (const UsageError& e) {
    py::object usage = py::module_::import("trasdll._errors").attr("Usage");
    PyErr_SetObject(usage.ptr(), usage(py::str(e.what())).ptr());
  } catch (const std::bad_alloc&) {
    PyErr_NoMemory();
  } catch (const std::exception& e) {
    PyErr_SetString(PyExc_RuntimeError, e.what());
  }
}

// Fetches the next batch: false at the end (without Python's error) or
// after a failure (with it).
bool Fetch(RecordIteratorObject* self) {
  try {
    self->rows = (*self->batches)->Fetch();
    self->at = 0;
    return true;
  } catch (const py::stop_iteration&) {
    return false;
  } catch (...) {
    try {
      SetErrorOf(std::current_exception());
    } catch (py::error_already_set& e) {
      e.restore();  // the error class itself could not be had
    }
    return false;
  }
}

void WaitForFetch(RecordIteratorObject* self) {
  Handover& h = *self->handover;
  std::uint64_t seen = 0;
  {
    std::lock_guard<std::mutex> lock(h.mutex);
    seen = h.generation;
  }
  Py_BEGIN_ALLOW_THREADS;
  {
    // Let go of the mutex before Python's lock is taken back: the fetching
    // thread takes the mutex with Python's lock held.
    std::unique_lock<std::mutex> lock(h.mutex);
    h.ended.wait(lock, [&] { return h.generation != seen; });
  }
  Py_END_ALLOW_THREADS;
}

void EndFetch(RecordIteratorObject* self) {
  self->fetching = false;
  {
    std::lock_guard<std::mutex> lock(self->handover->mutex);
    ++self->handover->generation;
  }
  self->handover->ended.notify_all();
}

void Release(RecordIteratorObject* self) {
  delete self->batches;  // a read under way is closed: its threads end
  self->batches = nullptr;
}

PyObject* Next(PyObject* object) {
  auto* self = reinterpret_cast<RecordIteratorObject*>(object);
  for (;;) {
    if (self->batches == nullptr) return nullptr;
    if (self->at < self->rows && !self->fetching) {
      if ((*self->batches)->CallsPython()) {
        // The record's callable may let another thread end the read
        // meanwhile: the batches stay until this record is made.
        std::shared_ptr<Batches> held = *self->batches;
        PyObject* record = held->Record(self->at++);
        if (record == nullptr && self->batches != nullptr) Release(self);
        return record;
      }
      PyObject* record = (*self->batches)->Record(self->at++);
      if (record == nullptr) Release(self);  // a value that could not be made ends the read
      return record;
    }
    if (self->fetching) {
      WaitForFetch(self);
      continue;
    }
    self->fetching = true;
    self->rows = self->at = 0;
    const bool fetched = Fetch(self);
    EndFetch(self);
    if (!fetched) {
      Release(self);  // at the end or after a failure the read is over
      return nullptr;
    }
  }
}

void Dealloc(PyObject* object) {
  auto* self = reinterpret_cast<RecordIteratorObject*>(object);
  PyTypeObject* type = Py_TYPE(object);
  Release(self);
  delete self->handover;
  type->tp_free(object);
  Py_DECREF(type);
}

PyObject* Self(PyObject* object) {
  Py_INCREF(object);
  return object;
}

PyType_Slot kSlots[] = {
    {Py_tp_dealloc, reinterpret_cast<void*>(Dealloc)},
    {Py_tp_iter, reinterpret_cast<void*>(Self)},
    {Py_tp_iternext, reinterpret_cast<void*>(Next)},
    {Py_tp_doc, const_cast<char*>("The records of one iteration of a table or a query.")},
    {0, nullptr},
};

PyType_Spec kSpec = {"trasdll._RecordIterator", sizeof(RecordIteratorObject), 0, Py_TPFLAGS_DEFAULT, kSlots};

}  // namespace

void AddRecordIteratorType(py::module_& m) {
  PyObject* type = PyType_FromSpec(&kSpec);
  if (type == nullptr) throw py::error_already_set();
  g_type = reinterpret_cast<PyTypeObject*>(type);
  m.add_object("_RecordIterator", py::reinterpret_borrow<py::object>(type));
}

py::object NewRecordIterator(std::shared_ptr<Batches> batches) {
  PyObject* object = g_type->tp_alloc(g_type, 0);
  if (object == nullptr) throw py::error_already_set();
  auto* self = reinterpret_cast<RecordIteratorObject*>(object);
  self->rows = 0;
  self->at = 0;
  self->fetching = false;
  self->handover = nullptr;
  self->batches = nullptr;
  auto result = py::reinterpret_steal<py::object>(object);
  self->handover = new Handover();
  self->batches = new std::shared_ptr<Batches>(std::move(batches));
  return result;
}

}  // namespace trasdll_py
