/*
 * Checks and converts the arguments that Python passes for reading: code pages, salvage choices,
 * drive maps, paths and table names. Wrong values end in ThrowUsage with a message that names the
 * argument or value, so that the engine gets only values that passed these checks. Paths travel as
 * bytes in std::string, and TableNameOf and TableStatement work in turn: the first splits folder
 * and name, the second checks the name and builds the SELECT.
 */
#include "python/py_options.h"

#include "platform/afx/ascii.h"
#include "platform/dao/dao_engine.h"
#include "python/engine_failure.h"

namespace py = pybind11;

namespace trasdll_py {
namespace {

std::string KnownPagesText() {
  std::string text;
  for (int page : dao::KnownCodePages()) text += (text.empty() ? "" : ", ") + std::to_string(page);
  return text;
}

int CodePageFrom(const py::object& value, const char* argument, bool allow_auto) {
  if (allow_auto && py::isinstance<py::str>(value) && value.cast<std::string>() == "auto") return dao::kAutoCodePage;
  // bool is a subclass of int in Python, so without the second test True would be looked up as
  // page 1. 'auto' fails here too where allow_auto is false, as for force_codepage.
  if (py::isinstance<py::int_>(value) && !py::isinstance<py::bool_>(value)) {
    const long page = value.cast<long>();
    if (dao::IsKnownCodePage(static_cast<int>(page))) return static_cast<int>(page);
  }
  ThrowUsage(std::string(argument) + "=" + py::repr(value).cast<std::string>() + " is no code page the engine reads: give " +
             (allow_auto ? "'auto' or " : "") + "one of " + KnownPagesText());
}

dao::Salvage SalvageFrom(const std::string& value, const char* argument) {
  if (value == "stop") return dao::Salvage::kStop;
  if (value == "null") return dao::Salvage::kNull;
  ThrowUsage(std::string(argument) + "='" + value + "' is not one of 'stop' and 'null'");
}

bool EndsWithDbf(const std::string& name) {
  // The name must be longer than the ending, so a bare '.dbf' does not count, while 'KSIEGA.DBF'
  // does.
  return name.size() > 4 && afx::AsciiLowered(name.substr(name.size() - 4)) == ".dbf";
}

}  // namespace

std::string PathText(const py::handle& path) {
  // fspath accepts str, bytes and path objects; for anything else its TypeError passes on to the
  // caller.
  py::object text = py::module_::import("os").attr("fspath")(path);
  if (py::isinstance<py::bytes>(text)) return text.cast<std::string>();
  // A name of the file system that is no UTF-8 comes as lone surrogates:
  // back to its bytes.
  PyObject* bytes = PyUnicode_AsEncodedString(text.ptr(), "utf-8", "surrogateescape");
  if (bytes == nullptr) throw py::error_already_set();
  return py::reinterpret_steal<py::bytes>(bytes).cast<std::string>();
}

ReadOptions OptionsFrom(const py::object& codepage, const py::object& force_codepage, bool deleted,
                        const std::string& bad_values, const std::string& missing_memo, const py::object& drives) {
  ReadOptions options;
  options.code_page = CodePageFrom(codepage, "codepage", true);
  // None becomes 0, which here stands for no forced code page.
  options.force_code_page = force_codepage.is_none() ? 0 : CodePageFrom(force_codepage, "force_codepage", false);
  options.deleted = deleted;
  options.bad_values = SalvageFrom(bad_values, "bad_values");
  options.missing_memo = SalvageFrom(missing_memo, "missing_memo");
  if (!drives.is_none()) {
    for (const auto& item : py::cast<py::dict>(drives)) {
      const std::string letter = py::str(item.first).cast<std::string>();
      std::string drive = letter;
      // 'c' and 'C:' both end as the key 'C', so if a dict holds both, the later item replaces the
      // earlier one.
      if (drive.size() == 2 && drive[1] == ':') drive.pop_back();
      if (drive.size() != 1 || !afx::IsAsciiLetter(drive[0])) {
        ThrowUsage("drives: '" + letter + "' is no drive letter: give letters such as 'C' (or 'C:')");
      }
      options.drives[afx::AsciiUpper(drive[0])] = PathText(item.second);
    }
  }
  return options;
}

TableName TableNameOf(const std::string& path, const py::object& name) {
  TableName table;
  if (name.is_none()) {
    const std::size_t cut = path.find_last_of("/\\");
    const std::string leaf = cut == std::string::npos ? path : path.substr(cut + 1);
    if (!EndsWithDbf(leaf)) {
      ThrowUsage("'" + path + "' names no table file: give the path of a .dbf file, or a folder and a table name");
    }
    // 'KSIEGA.dbf' gives the folder '.', '/KSIEGA.dbf' gives '/', and 'data/KSIEGA.dbf' gives
    // 'data'. Without the middle case a file in the root would get an empty folder.
    table.folder = cut == std::string::npos ? "." : cut == 0 ? path.substr(0, 1) : path.substr(0, cut);
    table.name = leaf.substr(0, leaf.size() - 4);
  } else {
    table.folder = path;
    table.name = PathText(name);
    // With a name given, the path is the folder as it stands, and the name may come with or
    // without its ending.
    if (EndsWithDbf(table.name)) table.name.resize(table.name.size() - 4);
  }
  return table;
}

std::string TableStatement(const std::string& name) {
  bool bad = name.empty() || name == "." || name == "..";
  for (char ch : name) {
    // Bytes of a UTF-8 name from 0x80 up are negative where char is signed and would pass for
    // control characters; the cast keeps such names allowed.
    const auto c = static_cast<unsigned char>(ch);
    // A ']' would end the bracketed name early and let the rest be read as part of the statement;
    // separators and ':' would make it a path instead of a name in the folder.
    if (c < 0x20 || c == 0x7F || c == ']' || c == ';' || c == '/' || c == '\\' || c == ':') bad = true;
  }
  if (bad) ThrowUsage("'" + name + "' cannot be a table name: name the table as its .dbf file is named");
  return "SELECT * FROM [" + name + "]";
}

}  // namespace trasdll_py
