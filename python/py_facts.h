// The facts of a result as the Python objects of trasdll._types: its
// fields, its code page and the values the engine salvaged. Each needs
// Python's lock.
#pragma once

#include <pybind11/pybind11.h>

#include <string>
#include <vector>

#include "platform/dao/dao_code_page_info.h"
#include "platform/dao/dao_salvage.h"
#include "python/open_result.h"

namespace trasdll_py {

// A class of trasdll._types.
pybind11::object TypeOf(const char* name);

pybind11::list FieldsObject(const std::vector<ColumnInfo>& columns);
pybind11::object CodePageObject(const CDaoCodePageInfo& info);
pybind11::object SalvagedObject(const dao::SalvagedValue& value);

// str of UTF-8 text (bytes that are no UTF-8 as lone surrogates).
pybind11::str Text(const std::string& text);

}  // namespace trasdll_py
