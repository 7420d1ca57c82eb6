/*
 * Reduces the accepted ways of naming a table to one pair of folder and bare name. Only the form
 * is looked at here: nothing is opened, and CanNameTable is a separate test that FolderAndTable
 * does not make.
 */
#include "host/base/table_argument.h"

#include "host/base/host_error.h"
#include "platform/afx/file_system.h"

namespace tras_host {
namespace {

// Whether a name ends in ".dbf", in any case.
bool HasDbfExtension(const std::string& name) {
  // The name must be longer than the extension, so ".dbf" alone keeps its text.
  return name.size() > 4 && afx::fs::NamesEqualNoCase(std::string_view(name).substr(name.size() - 4), ".dbf");
}

}  // namespace

bool CanNameTable(const std::string& name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (char ch : name) {
    // Without the cast, bytes from 0x80 up could be negative and be refused as control characters.
    auto c = static_cast<unsigned char>(ch);
    if (c < 0x20 || c == 0x7F || c == ']' || c == ';' || c == '/' || c == '\\' || c == ':') return false;
  }
  return true;
}

std::string TableNameOf(const std::string& name) {
  return HasDbfExtension(name) ? name.substr(0, name.size() - 4) : name;
}

std::pair<std::string, std::string> FolderAndTable(const std::vector<std::string>& positionals,
                                                   std::string_view command) {
  if (positionals.size() == 2) return {positionals[0], TableNameOf(positionals[1])};
  const std::string& path = positionals.empty() ? std::string() : positionals[0];
  if (positionals.size() != 1 || !HasDbfExtension(path)) {
    ThrowUsage("'" + path + "' names no table: give the folder and the table (tras " + std::string(command) +
               " FOLDER TABLE) or the path of a .dbf file");
  }
  std::size_t slash = path.find_last_of("\\/");
  // "KSIEGA.DBF" gives ".", "/KSIEGA.DBF" gives "/" and "data/KSIEGA.DBF" gives "data".
  std::string folder = slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
  std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
  return {folder, TableNameOf(file)};
}

}  // namespace tras_host
