// The translation of the module's C++ failures into the exceptions of
// trasdll._errors, with the engine's facts as their attributes.
#pragma once

#include <pybind11/pybind11.h>

#include "host/base/host_error.h"
#include "python/engine_failure.h"

namespace trasdll_py {

// Registers the translator of EngineError and UsageError.
void RegisterErrorTranslator();

// The exception object (new reference held by the result) for a failure;
// needs Python's lock.
pybind11::object ExceptionOf(const EngineFailure& failure);

// The exception object for a failure of the host library: Usage for a
// request that cannot be run as given, NotFound for an entity or data set
// that is not there, Error otherwise; the facts it carries (entity, table,
// source_file, destination) as attributes, None where unknown.
pybind11::object HostErrorObject(const tras_host::HostError& e);

// Sets Python's error to the exception of failure.
void SetPythonError(const EngineFailure& failure);

}  // namespace trasdll_py
