// The iterator of a result's records: one record per call, taken from the
// list of the current batch (Batches), the next batch fetched when that is
// used up. A type of its own, so that a record costs no more than a list
// item does; several threads may share one iterator, each record going to
// one of them, since a thread that finds a fetch under way waits for it.
#pragma once

#include <pybind11/pybind11.h>

#include <memory>

namespace trasdll_py {

class Batches;

// Adds the type _RecordIterator to the module.
void AddRecordIteratorType(pybind11::module_& m);

// A new iterator over the records of batches.
pybind11::object NewRecordIterator(std::shared_ptr<Batches> batches);

}  // namespace trasdll_py
