// The C++ half of trasdll.Installation (python/trasdll/__init__.py holds
// the other): the calls of installation.h with Python's lock released, and
// their results as Python data.
#pragma once

#include <pybind11/pybind11.h>

namespace trasdll_py {

void BindInstallation(pybind11::module_& m);

}  // namespace trasdll_py
