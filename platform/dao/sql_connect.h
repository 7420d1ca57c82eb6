// ConnectInfo: the connect text of a database or of an IN clause, read into
// the kind of tables ("FOXPRO 2.6", "DBASE IV", ...), the folder
// (DATABASE=) and the other KEY=value options. The text is the kind first,
// then options, each ended by ";" (the last ";" may be left out):
// "FOXPRO 2.6; DATABASE=C:\X\dbfs;".
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace dao::sql {

struct ConnectInfo {
  std::string type;      // the kind in its upper-case form: "FOXPRO 2.6", "DBASE III", ...
  std::string database;  // the DATABASE= value; empty when none is given
  // The options other than DATABASE, in order: keys upper-cased, keys and
  // values with surrounding blanks removed.
  std::vector<std::pair<std::string, std::string>> options;
};

// Reads a connect text. The kinds the engine reads are FOXPRO 2.6, 2.5 and
// 2.0 and DBASE III, IV and 5.0, in any case. Throws SqlError: 3170 (no
// installable ISAM) for any other kind, an empty one included; 3000 for an
// option without "=", with an empty key, or given twice (a folder holding
// ";" produces those, and it must not quietly read another folder).
ConnectInfo ParseConnect(std::string_view connect);

}  // namespace dao::sql
