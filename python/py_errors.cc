/*
 * Turns C++ failures into Python exceptions of trasdll._errors. The registered translator sorts
 * them by type: an engine failure gets its class from its numeric code and carries the engine's
 * facts, a host library failure is sorted by exit code, wording and any engine number its message
 * quotes, and a usage failure carries its message alone. Each path ends by setting Python's error,
 * so all of it runs with Python's lock held.
 */
#include "python/py_errors.h"

#include "platform/dao/dao_error_codes.h"

namespace py = pybind11;

namespace trasdll_py {
namespace {

// The name in trasdll._errors of the class for engine error `code`.
const char* ClassFor(long code) {
  // A code without a case here becomes the general Error, so a new engine code needs its own case
  // to reach a more telling class.
  switch (code) {
    case dao_error::kDamagedFile:
    case dao_error::kTableCutShort:
    case dao_error::kBadFieldValue:
    case dao_error::kBadMemoPointer: return "DamagedTable";
    case dao_error::kTableNotFound:
    case dao_error::kNotValidPath: return "NotFound";
    case dao_error::kAccessDenied: return "AccessDenied";
    case dao_error::kOtherError:
    case dao_error::kInvalidArgument:
    case dao_error::kReadOnly:
    case dao_error::kTooFewParameters:
    case dao_error::kSyntaxInExpression:
    case dao_error::kNotSelect:
    case dao_error::kSyntaxInFrom:
    case dao_error::kSyntaxInSelect:
    case dao_error::kCharactersAfterEnd:
    case dao_error::kNoInstallableIsam:
    case dao_error::kItemNotFound:
    case dao_error::kObjectInvalid:
    case dao_error::kTypeMismatch: return "Usage";
    default: return "Error";
  }
}

py::object ErrorClass(const char* name) { return py::module_::import("trasdll._errors").attr(name); }

// Empty text means unknown and becomes None. Bytes that are no UTF-8 become lone surrogates
// instead of failing the decoding, so an odd file name cannot hide the error being reported.
py::object OptionalText(const std::string& text) {
  if (text.empty()) return py::none();
  return py::reinterpret_steal<py::object>(PyUnicode_DecodeUTF8(text.data(), static_cast<Py_ssize_t>(text.size()),
                                                                 "surrogateescape"));
}

// Only sets Python's error indicator and returns; no C++ exception is thrown, as the translator
// that calls it must simply return.
void Raise(const py::object& cls, const py::object& instance) { PyErr_SetObject(cls.ptr(), instance.ptr()); }

}  // namespace

py::object ExceptionOf(const EngineFailure& failure) {
  py::object cls = ErrorClass(ClassFor(failure.code));
  py::object instance = cls(OptionalText(failure.Message()));
  instance.attr("code") = failure.code == 0 ? py::object(py::none()) : py::object(py::int_(failure.code));
  // Only the damage class gets these four attributes. A record of 0 or less is unknown and gives
  // None; has_stored tells stored bytes that are empty (b'') from none at all (None).
  if (py::isinstance(instance, ErrorClass("DamagedTable"))) {
    instance.attr("table") = OptionalText(failure.table);
    instance.attr("field") = OptionalText(failure.field);
    instance.attr("record") = failure.record > 0 ? py::object(py::int_(failure.record)) : py::object(py::none());
    instance.attr("stored_bytes") = failure.has_stored ? py::object(py::bytes(failure.stored)) : py::object(py::none());
  }
  return instance;
}

// The engine's number that a host library's message quotes last, "(error
// 3011)", or 0: the host library words the engine's failures so.
long QuotedEngineCode(const std::string& message) {
  const std::string mark = "(error ";
  // Searches backwards and passes over a mark without digits and a closing bracket: '(error 3011)
  // in (error x)' fails at the last mark and yields 3011 from the first. A mark at position 0 ends
  // the search, since at - 1 would wrap round.
  for (std::size_t at = message.rfind(mark); at != std::string::npos;
       at = at == 0 ? std::string::npos : message.rfind(mark, at - 1)) {
    std::size_t end = at + mark.size();
    long code = 0;
    while (end < message.size() && message[end] >= '0' && message[end] <= '9') code = code * 10 + (message[end++] - '0');
    if (end < message.size() && message[end] == ')' && end > at + mark.size()) return code;
  }
  return 0;
}

py::object HostErrorObject(const tras_host::HostError& e) {
  const std::string message = e.what();
  // The host library tells a missing entity or data set by its words only.
  const bool missing = message.rfind("no entity of ", 0) == 0 || message.rfind("no data set ", 0) == 0;
  const long code = QuotedEngineCode(message);
  // The order decides: a usage exit code wins over the wording, and the wording over a quoted
  // number. The number still becomes the code attribute below, whichever class was chosen.
  const char* name = e.exit_code() == tras_host::kExitUsageError ? "Usage"
                     : missing                                   ? "NotFound"
                     : code != 0                                 ? ClassFor(code)
                                                                 : "Error";
  py::object instance = ErrorClass(name)(OptionalText(message));
  if (code != 0) instance.attr("code") = code;
  const tras_host::HostErrorFacts& facts = e.facts();
  instance.attr("entity") = OptionalText(facts.entity);
  instance.attr("table") = OptionalText(facts.table);
  instance.attr("source_file") = OptionalText(facts.source_file);
  instance.attr("destination") = OptionalText(facts.destination);
  return instance;
}

void SetPythonError(const EngineFailure& failure) {
  py::object instance = ExceptionOf(failure);
  // The type is taken from the instance itself, so the type and the value given to Python agree.
  Raise(py::reinterpret_borrow<py::object>(reinterpret_cast<PyObject*>(Py_TYPE(instance.ptr()))), instance);
}

void RegisterErrorTranslator() {
  // Rethrowing is how the failure's type is found. A type with no catch here leaves the lambda,
  // and pybind11 then offers it to the next translator.
  py::register_exception_translator([](std::exception_ptr p) {
    try {
      if (p) std::rethrow_exception(p);
    } catch (const EngineError& e) {
      SetPythonError(e.failure());
    } catch (const tras_host::HostError& e) {
      py::object instance = HostErrorObject(e);
      Raise(py::reinterpret_borrow<py::object>(reinterpret_cast<PyObject*>(Py_TYPE(instance.ptr()))), instance);
    } catch (const UsageError& e) {
      py::object cls = ErrorClass("Usage");
      Raise(cls, cls(py::str(e.what())));
    }
  });
}

}  // namespace trasdll_py
