/*
 * Builds the Python objects that describe a result: its fields, its code page and its salvaged
 * values. The classes are looked up by name in trasdll._types and called with positional
 * arguments, so the order of arguments here must match those classes.
 */
#include "python/py_facts.h"

#include "host/base/salvage_report.h"
#include "python/value_objects.h"

namespace py = pybind11;

namespace trasdll_py {
namespace {

const char* SourceName(short source) {
  switch (source) {
    case dbCodePageFromMark: return "mark";
    case dbCodePageSet: return "set";
    case dbCodePageGuessed: return "guessed";
    case dbCodePageUndecided: return "undecided";
    case dbCodePageForced: return "forced";
    default: return "unknown";
  }
}

}  // namespace

py::str Text(const std::string& text) {
  PyObject* o = TextObject(text);
  // A null means that Python's error is already set; error_already_set picks it up and carries it
  // to the caller.
  if (o == nullptr) throw py::error_already_set();
  return py::reinterpret_steal<py::str>(o);
}

py::object TypeOf(const char* name) { return py::module_::import("trasdll._types").attr(name); }

py::list FieldsObject(const std::vector<ColumnInfo>& columns) {
  py::object field = TypeOf("Field");
  py::list fields;
  for (const ColumnInfo& c : columns) {
    fields.append(field(Text(c.name), py::str(std::string(1, c.type)), c.length, c.decimals));
  }
  return fields;
}

py::object CodePageObject(const CDaoCodePageInfo& info) {
  // A mark that names no code page is stored as 0 and shown as None.
  py::object mark_page = info.m_nMarkCodePage != 0 ? py::object(py::int_(info.m_nMarkCodePage)) : py::object(py::none());
  return TypeOf("CodePage")(info.m_nCodePage, Text(dao::CodePageName(info.m_nCodePage)), SourceName(info.m_nSource),
                            static_cast<int>(info.m_nMark), mark_page, info.m_dConfidence);
}

py::object SalvagedObject(const dao::SalvagedValue& value) {
  // The raw value goes out as bytes, not str, because a value that could not be read need not be
  // text in any encoding.
  return TypeOf("SalvagedValue")(Text(value.table_path.str()), value.record, Text(value.field.str()),
                                 py::str(std::string(1, value.type)), py::bytes(value.raw), value.error_code,
                                 Text(value.description.str()), Text(tras_host::SalvagedValueLine(value)));
}

}  // namespace trasdll_py
