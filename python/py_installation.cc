/*
 * Wraps the calls of installation.h as the Python class _Installation. A call goes through the
 * same three steps: Python arguments become C++ values, the work runs with Python's lock released
 * and fills plain structs, and these become Python objects once the lock is held again. The object
 * keeps only the place, meaning the kind, the path and the options, so each call hands that over
 * afresh. A failed export also brings back what ended before the failure.
 */
#include "python/py_installation.h"

#include <datetime.h>

#include <pybind11/stl.h>

#include <cmath>
#include <optional>

#include "host/base/host_error.h"
#include "platform/afx/calendar.h"
#include "python/installation.h"
#include "python/py_errors.h"
#include "python/py_facts.h"
#include "python/py_options.h"

namespace py = pybind11;
using namespace py::literals;

namespace trasdll_py {
namespace {

using tras_host::SourceKind;

py::object Optional(const std::string& text) { return text.empty() ? py::object(py::none()) : py::object(Text(text)); }

py::object DateOf(double serial, bool valid) {
  if (!valid) return py::none();
  // The macro fills a pointer that belongs to this source file, and PyDate_FromDate goes through
  // it, so it has to be set before the first date is made.
  if (PyDateTimeAPI == nullptr) PyDateTime_IMPORT;
  int year = 0, month = 0, day = 0;
  // A fraction of a day is dropped: 45000.75 gives the date of day 45000.
  afx::calendar::DateFromSerial(static_cast<std::int32_t>(std::floor(serial)), &year, &month, &day);
  PyObject* date = PyDate_FromDate(year, month, day);
  // Python's dates run from year 1 to 9999; a serial beyond them raises ValueError here.
  if (date == nullptr) throw py::error_already_set();
  return py::reinterpret_steal<py::object>(date);
}

py::object EntityObject(const EntityFact& e) {
  return TypeOf("Entity")(Text(e.folder), Text(e.name), Optional(e.status));
}

// The dict has the same keys for each table, opened or not, so the Python side can read them
// without testing for their presence.
py::dict TableObject(const tras_host::InventoryTable& t) {
  py::dict d("place"_a = Text(t.place), "folder"_a = Text(t.folder), "table"_a = Text(t.name), "opened"_a = t.opened,
             "error"_a = Optional(t.open_error), "reads"_a = t.Reads());
  if (t.opened) {
    d["rows"] = t.LiveRows();
    d["deleted"] = t.info.m_lDeletedCount;
    d["code_page"] = CodePageObject(t.info.m_codePage);
    d["records_beyond_header"] = t.info.m_lRecordsBeyondCount;
    d["memo_missing"] = t.info.m_bMemoMissing != FALSE;
  } else {
    // The facts were not read for a table that did not open. None keeps it apart from an opened
    // table with 0 rows.
    for (const char* key : {"rows", "deleted", "code_page", "records_beyond_header", "memo_missing"}) d[key] = py::none();
  }
  d["check"] = Text(t.CheckText());
  d["damaged_record"] = t.check.m_lDamagedRecord > 0 ? py::object(py::int_(t.check.m_lDamagedRecord)) : py::none();
  d["damaged_field"] = Optional(t.check.m_strDamagedField.str());
  d["salvaged"] = t.opened ? t.check.m_lSalvaged : 0;
  return d;
}

const char* OutcomeName(tras_host::EntityOutcome outcome) {
  switch (outcome) {
    case tras_host::EntityOutcome::kExported: return "exported";
    case tras_host::EntityOutcome::kSkipped: return "skipped";
    case tras_host::EntityOutcome::kFailed: return "failed";
  }
  // Reached only by a value outside the enumerators, which is reported as a failure and not as a
  // success.
  return "failed";
}

// Used both for the summary of a finished export and for the entities that ended before a failure,
// so both show the same keys. A code page of 0 becomes None.
py::dict ExportObject(const tras_host::EntityExport& e) {
  py::list tables;
  for (const tras_host::TableResult& t : e.tables) {
    tables.append(py::dict("source_file"_a = Text(t.source_file), "target_table"_a = Text(t.target_table),
                           "rows"_a = t.rows, "deleted_left_out"_a = t.deleted_left_out,
                           "code_page"_a = t.code_page == 0 ? py::object(py::none()) : py::object(py::int_(t.code_page)),
                           "code_page_guessed"_a = t.code_page_guessed, "salvaged_values"_a = t.salvaged_values,
                           "ok"_a = t.ok, "error"_a = Optional(t.error)));
  }
  return py::dict("entity"_a = Text(e.entity), "name"_a = Text(e.name), "where"_a = Text(e.where),
                  "outcome"_a = OutcomeName(e.outcome), "whole"_a = e.Whole(),
                  "reason"_a = Optional(e.reason), "tables"_a = tables);
}

py::list ListOf(const std::vector<std::string>& texts) {
  py::list out;
  for (const std::string& t : texts) out.append(Text(t));
  return out;
}

// Runs body with Python's lock released.
template <typename F>
auto Unlocked(F body) {
  // The guard takes the lock back when it goes out of scope, on return and on an exception alike.
  // So body must not touch Python objects, while a catch block around the call may.
  py::gil_scoped_release unlocked;
  return body();
}

// spec_ is filled by the constructor and only read afterwards. That matters because the lock is
// released during the work, and another Python thread may then call the same object.
class Installation {
 public:
  Installation(const py::object& source, const py::object& path, const py::object& codepage,
               const py::object& force_codepage, bool deleted, const std::string& bad_values,
               const std::string& missing_memo, const py::object& drives, bool recursive) {
    spec_.options = OptionsFrom(codepage, force_codepage, deleted, bad_values, missing_memo, drives);
    spec_.install = PathText(path);
    spec_.recursive = recursive;
    if (source.is_none()) {
      // Detection reads the path with the options, so both are set above before this runs.
      spec_.kind = Unlocked([&] { return DetectKind(spec_.install, spec_.options, recursive); });
    } else {
      spec_.kind = tras_host::ParseSourceOrFolder(py::str(source).cast<std::string>());
    }
    // The test waits until the kind is known, because it must also hold for a detected kind:
    // recursive=True on a path found to be an installation ends here as a usage error.
    if (recursive && spec_.kind != SourceKind::kFolder) {
      tras_host::ThrowUsage("recursive is for a folder of tables (source 'dbf'), not for an installation");
    }
  }

  std::string source() const { return tras_host::SourceKindName(spec_.kind); }
  py::str path() const { return Text(spec_.install); }

  py::list Entities() const {
    std::vector<EntityFact> facts = Unlocked([&] { return ListEntityFacts(spec_); });
    py::list out;
    for (const EntityFact& e : facts) out.append(EntityObject(e));
    return out;
  }

  py::list Periods(const py::object& entity, std::optional<long> from_year) const {
    const std::string folder = PathText(entity);
    // The path is converted while the lock is still held, since PathText calls into Python; the
    // lambda then captures only C++ values.
    std::vector<PeriodFact> facts = Unlocked([&] { return ListPeriods(spec_, folder, from_year); });
    py::list out;
    py::object period = TypeOf("Period");
    for (const PeriodFact& p : facts) {
      out.append(period(Text(p.name), Text(p.year), Text(p.month), DateOf(p.first_day, p.first_valid),
                        DateOf(p.last_day, p.last_valid), p.variant, p.locked, p.approved));
    }
    return out;
  }

  py::list Tables(const py::object& entity) const {
    const std::string folder = PathText(entity);
    std::vector<TableFact> facts = Unlocked([&] { return ListTables(spec_, folder); });
    py::list out;
    for (const TableFact& t : facts) {
      // The Python side gets a plain tuple, so the order of these five is part of the agreement
      // with it. The last is None for a table that can be exported.
      out.append(py::make_tuple(Text(t.target), Text(t.folder), Text(t.table), Text(t.source_file), Optional(t.problem)));
    }
    return out;
  }

  // The whole inventory is gathered before the first Python object is made, so the lock is
  // released once and not for each table.
  py::dict Info() const {
    InventoryFacts facts = Unlocked([&] { return TakeInventoryFacts(spec_); });
    py::list entities, data_sets, tables;
    for (const EntityFact& e : facts.entities) entities.append(EntityObject(e));
    for (const EntityFact& e : facts.data_sets) data_sets.append(EntityObject(e));
    for (const tras_host::InventoryTable& t : facts.tables) tables.append(TableObject(t));
    const tras_host::InventorySummary& s = facts.summary;
    py::dict summary("tables"_a = s.tables, "rows"_a = s.rows, "damaged"_a = s.damaged, "errors"_a = s.errors,
                     "clean"_a = s.Clean());
    return py::dict("source"_a = source(), "path"_a = path(), "entities"_a = entities, "data_sets"_a = data_sets,
                    "tables"_a = tables, "problems"_a = ListOf(facts.problems), "warnings"_a = ListOf(facts.warnings),
                    "summary"_a = summary);
  }

  py::dict Export(const std::string& which, const py::object& entity, const py::object& destination,
                  const py::object& schema, bool replace, bool keep_going, bool deleted, bool resume,
                  int connections) const {
    tras_host::ExportRequest request;
    // A word other than 'one' and 'all' means the pending entities. The entity argument is read
    // only for 'one'; None there leaves the request's entity as it was constructed.
    if (which == "one") {
      request.which = tras_host::ExportRequest::Which::kOne;
      if (!entity.is_none()) request.entity = PathText(entity);
    } else {
      request.which = which == "all" ? tras_host::ExportRequest::Which::kAll : tras_host::ExportRequest::Which::kPending;
    }
    request.destination = PathText(destination);
    if (!schema.is_none()) request.schema = py::str(schema).cast<std::string>();
    request.replace = replace;
    request.keep_going = keep_going;
    request.with_deleted = deleted;
    request.resume = resume;
    request.connections = connections;
    // Both lists are declared outside the try, so what the run put into them before throwing is
    // still there for the catch block.
    std::vector<tras_host::EntityExport> done;
    std::vector<std::string> messages;
    tras_host::ExportSummary summary;
    try {
      summary = Unlocked([&] { return RunExportFacts(spec_, request, &done, &messages); });
    } catch (const tras_host::HostError& e) {
      // The entities that ended before the failure, and what was said.
      py::object error = HostErrorObject(e);
      py::list entities;
      for (const tras_host::EntityExport& x : done) entities.append(ExportObject(x));
      // If two of three entities ended before the failure, the list holds those two and whole is
      // False. The dict has the same keys as the one returned on success.
      error.attr("summary") = py::dict("entities"_a = entities, "whole"_a = false, "messages"_a = ListOf(messages));
      // The prepared object is raised here instead of rethrowing e, because the registered
      // translator would build a new exception without the summary.
      PyErr_SetObject(reinterpret_cast<PyObject*>(Py_TYPE(error.ptr())), error.ptr());
      throw py::error_already_set();
    }
    py::list entities;
    for (const tras_host::EntityExport& x : summary.entities) entities.append(ExportObject(x));
    return py::dict("entities"_a = entities, "whole"_a = summary.Whole(), "messages"_a = ListOf(messages));
  }

  const InstallationPlace& place() const { return spec_; }

 private:
  InstallationPlace spec_;
};

}  // namespace

// The default None for from_year arrives as an empty optional, a conversion that comes from
// pybind11/stl.h; with it the periods of all years are listed. The arguments of export have no
// defaults, so the caller states each one.
void BindInstallation(py::module_& m) {
  py::class_<Installation>(m, "_Installation", "An installation of a source program, opened.")
      .def(py::init<const py::object&, const py::object&, const py::object&, const py::object&, bool,
                    const std::string&, const std::string&, const py::object&, bool>(),
           "source"_a, "path"_a, "codepage"_a, "force_codepage"_a, "deleted"_a, "bad_values"_a, "missing_memo"_a,
           "drives"_a, "recursive"_a)
      .def_property_readonly("source", &Installation::source)
      .def_property_readonly("path", &Installation::path)
      .def("entities", &Installation::Entities)
      .def("periods", &Installation::Periods, "entity"_a, "from_year"_a = py::none())
      .def("tables", &Installation::Tables, "entity"_a)
      .def("info", &Installation::Info)
      .def("export", &Installation::Export, "which"_a, "entity"_a, "destination"_a, "schema"_a, "replace"_a,
           "keep_going"_a, "deleted"_a, "resume"_a, "connections"_a);
}

}  // namespace trasdll_py
