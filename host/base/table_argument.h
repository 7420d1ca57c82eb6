// How a command line names a table: "FOLDER TABLE", "FOLDER TABLE.DBF" or
// the path of the table file alone (FOLDER/TABLE.DBF). Every command that
// names a table reads it through these, so that they all take the same
// forms.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tras_host {

// Whether name can name a table in a statement ("[NAME]"): not empty, not
// "." or "..", and without a control character, "]", ";", "/", "\\" or ":".
bool CanNameTable(const std::string& name);

// The table's name without the extension ".dbf" (in any case) it may carry.
std::string TableNameOf(const std::string& name);

// FOLDER and TABLE from the positionals of `tras COMMAND`: two of them
// (the folder and the table, with or without its extension) or one, the
// path of a .dbf file; anything else is a usage error.
std::pair<std::string, std::string> FolderAndTable(const std::vector<std::string>& positionals,
                                                   std::string_view command);

}  // namespace tras_host
