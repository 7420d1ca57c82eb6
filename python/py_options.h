// The read options of trasdll's calls as Python gives them (codepage='auto'
// or a page, force_codepage=None or a page, deleted, bad_values and
// missing_memo 'stop' or 'null', drives {'C': folder}), checked and made
// ReadOptions, and the naming of a table as a folder and a name.
#pragma once

#include <pybind11/pybind11.h>

#include <string>

#include "python/engine_access.h"

namespace trasdll_py {

// Throws UsageError naming the argument and what it takes.
ReadOptions OptionsFrom(const pybind11::object& codepage, const pybind11::object& force_codepage, bool deleted,
                        const std::string& bad_values, const std::string& missing_memo,
                        const pybind11::object& drives);

// The folder and the table name that `path` (a .dbf file's path, the
// extension in any case) or `folder` and `name` (with or without .dbf)
// name. Throws UsageError for a name that cannot name a table.
struct TableName {
  std::string folder;
  std::string name;
};
TableName TableNameOf(const std::string& path, const pybind11::object& name);

// The statement that reads all of table `name`: SELECT * FROM [name].
std::string TableStatement(const std::string& name);

// A path given as str or os.PathLike (bytes as the file system's bytes).
std::string PathText(const pybind11::handle& path);

}  // namespace trasdll_py
