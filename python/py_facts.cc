#include "python/py_facts.h"

#include "platform/afx/quoted_bytes.h"
#include "platform/dao/dao_error_codes.h"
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

// What was wrong with the stored bytes, after "holds ...,".
const char* WhatIsWrong(const dao::SalvagedValue& value) {
  switch (value.error_code) {
    case dao_error::kBadMemoPointer: return "which points outside the memo file";
    case dao_error::kDamagedFile: return "which points into the missing memo file";
    default: break;
  }
  switch (value.type) {
    case 'N':
    case 'F': return "which is not a number";
    case 'D': return "which is not a date";
    case 'L': return "which is not a logical value";
    case 'M':
    case 'G':
    case 'P': return "which is not a memo block number";
    default: return "which is not a value of the field's type";
  }
}

}  // namespace

py::str Text(const std::string& text) {
  PyObject* o = TextObject(text);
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
  py::object mark_page = info.m_nMarkCodePage != 0 ? py::object(py::int_(info.m_nMarkCodePage)) : py::object(py::none());
  return TypeOf("CodePage")(info.m_nCodePage, Text(dao::CodePageName(info.m_nCodePage)), SourceName(info.m_nSource),
                            static_cast<int>(info.m_nMark), mark_page, info.m_dConfidence);
}

std::string SalvagedValueLine(const dao::SalvagedValue& value) {
  return "table \"" + value.table_path.str() + "\", record " + std::to_string(value.record) + ", field " +
         value.field.str() + " holds " + afx::QuotedBytes(value.raw) + ", " + WhatIsWrong(value) +
         "; delivered as null";
}

py::object SalvagedObject(const dao::SalvagedValue& value) {
  return TypeOf("SalvagedValue")(Text(value.table_path.str()), value.record, Text(value.field.str()),
                                 py::str(std::string(1, value.type)), py::bytes(value.raw), value.error_code,
                                 Text(value.description.str()), Text(SalvagedValueLine(value)));
}

}  // namespace trasdll_py
