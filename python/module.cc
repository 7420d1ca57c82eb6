// trasdll._trasdll: the engine's part of the Python module trasdll. The
// classes and functions users see are in python/trasdll/__init__.py, which
// builds on these.
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include "platform/dao/dao_engine.h"
#include "python/py_errors.h"
#include "python/py_facts.h"
#include "python/py_installation.h"
#include "python/py_options.h"
#include "python/record_iterator.h"
#include "python/result.h"
#include "python/salvage_sink.h"

namespace py = pybind11;
using namespace py::literals;

namespace trasdll_py {
namespace {

// Options and record_type are checked before the Result is built, so a wrong argument raises Usage
// before the statement is tried.
std::shared_ptr<Result> MakeResult(const py::object& folder, const std::string& sql, bool plain_scan,
                                   const py::object& codepage,
                                   const py::object& force_codepage, bool deleted, const std::string& bad_values,
                                   const std::string& missing_memo, const py::object& drives,
                                   const py::object& record_type, const py::object& report) {
  ReadOptions options = OptionsFrom(codepage, force_codepage, deleted, bad_values, missing_memo, drives);
  // dict and tuple are classes and so callables themselves, which lets one test cover the three
  // kinds the message names; None fails it.
  if (!PyCallable_Check(record_type.ptr())) ThrowUsage("record_type must be dict, tuple or a callable");
  return std::make_shared<Result>(PathText(folder), sql, plain_scan, std::move(options), record_type, report);
}

// Returns (folder, name, statement). A path 'data/KSIEGA.dbf' without a name gives ('data',
// 'KSIEGA', 'SELECT * FROM [KSIEGA]'); TableStatement refuses a bad name, so no tuple with one
// gets out.
py::tuple TableNameTuple(const py::object& path, const py::object& name) {
  TableName table = TableNameOf(PathText(path), name);
  std::string statement = TableStatement(table.name);
  return py::make_tuple(Text(table.folder), Text(table.name), Text(statement));
}

void BindResult(py::module_& m) {
  // The holder has to be a shared_ptr because MakeResult returns one. The constructor's arguments
  // have no defaults, so the Python side must pass each of them.
  py::class_<Result, std::shared_ptr<Result>>(m, "_Result", "A statement over a folder, opened.")
      .def(py::init(&MakeResult), "folder"_a, "sql"_a, "plain_scan"_a, "codepage"_a, "force_codepage"_a, "deleted"_a,
           "bad_values"_a, "missing_memo"_a, "drives"_a, "record_type"_a, "report"_a)
      .def_property_readonly("fields", [](const Result& r) { return FieldsObject(r.facts().columns); })
      .def_property_readonly("code_page", [](const Result& r) { return CodePageObject(r.facts().code_page); })
      .def_property_readonly("records_beyond_header", [](const Result& r) { return r.facts().records_beyond_header; })
      .def_property_readonly("table_path", [](const Result& r) { return Text(r.facts().table_path); })
      .def_property_readonly("closed", &Result::closed)
      .def("records", [](Result& r) { return NewRecordIterator(r.Read()); })
      .def("count", &Result::Length)
      .def("columns", &Result::Columns, "decimals_as_float"_a)
      .def("close", &Result::Close);
}

}  // namespace
}  // namespace trasdll_py

// Runs when the module is imported. The salvage router and the error translator are set up before
// any class or function is bound, so no call from Python can come ahead of them.
PYBIND11_MODULE(_trasdll, m) {
  using namespace trasdll_py;
  m.doc() = "The engine's part of trasdll; use the module trasdll.";
  InstallSalvageRouter();
  RegisterErrorTranslator();
  AddRecordIteratorType(m);
  BindResult(m);
  BindInstallation(m);
  // None for name makes TableNameOf cut the table's name out of the path instead.
  m.def("_table_name", &TableNameTuple, "path"_a, "name"_a = py::none());
  m.def("known_code_pages", &dao::KnownCodePages, "The code pages the engine reads text in, ascending.");
}
