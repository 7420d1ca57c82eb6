#include "cli/table_command.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cli/cli_error.h"
#include "cli/code_page_notice.h"
#include "cli/engine_error.h"
#include "cli/folder_database.h"
#include "cli/query_options.h"
#include "cli/recordset_dump.h"
#include "cli/row_shape.h"
#include "platform/afx/exception.h"
#include "platform/afx/file_system.h"
#include "platform/dao/dao_constants.h"
#include "platform/dao/dao_database.h"
#include "platform/dao/dao_recordset.h"

namespace tras_cli {
namespace {

// Whether a name ends in ".dbf", in any case.
bool HasDbfExtension(const std::string& name) {
  return name.size() > 4 && afx::fs::NamesEqualNoCase(std::string_view(name).substr(name.size() - 4), ".dbf");
}

// FOLDER and TABLE from the command line: "FOLDER TABLE", "FOLDER
// TABLE.DBF", or the path of the table file alone.
std::pair<std::string, std::string> FolderAndTable(const std::vector<std::string>& positionals) {
  if (positionals.size() == 2) {
    const std::string& table = positionals[1];
    return {positionals[0], HasDbfExtension(table) ? table.substr(0, table.size() - 4) : table};
  }
  const std::string& path = positionals[0];
  if (!HasDbfExtension(path)) {
    ThrowUsage("'" + path + "' names no table: give the folder and the table (tras table FOLDER TABLE) or the path "
               "of a .dbf file");
  }
  std::size_t slash = path.find_last_of("\\/");
  std::string folder = slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
  std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
  return {folder, file.substr(0, file.size() - 4)};
}

int RunTable(const ParsedArgs& args, OutputStream& out) {
  const auto [folder, table] = FolderAndTable(args.positionals);
  QueryOptions query = ReadQueryOptions(args);
  const RowShape shape = ReadRowShape(args);
  std::string statement = "SELECT * FROM " + BracketedTableName(table);
  std::unique_ptr<TableWriter> writer = MakeTableWriter(query.format, out);

  CDaoDatabase db;
  OpenFolderOrFail(db, folder);
  CDaoRecordset rs(&db);
  rs.m_strFilter = query.where.c_str();
  rs.m_strSort = query.order.c_str();
  try {
    rs.Open(AFX_DAO_USE_DEFAULT_TYPE, statement.c_str(), dbReadOnly);
  } catch (CException* e) {
    ThrowEngineError(e, "cannot open table " + table + " of " + folder);
  }
  DumpTable(rs, *writer, out, table, folder, shape);
  out.Flush();
  return 0;
}

}  // namespace

const Command& TableCommand() {
  static const Command kCommand{
      "table", "FOLDER TABLE|FILE.DBF [--where EXPR] [--order FIELDS] [--format csv|jsonl] [--fields A,B,...]\n"
      "            [--recno] [--deleted]", 1, 2, RunTable,
      "Writes any table of any folder (TABLE.DBF with its memo file) as CSV or JSON Lines,\n"
      "read through the DAO classes alone, whatever source program it belongs to. TABLE may\n"
      "carry its extension (KSIEGA.DBF), and the path of the table file may stand alone.",
      QueryOptionList(),
      {"tras table samples/LUMO/DBFS PODMIOTY",
       "tras table samples/LUMO/DBFS/FIRM0001 KSIEGA --where \"PRZYCHOD > 0\" --format jsonl",
       "tras table samples/LUMO/DBFS/FIRM0001 KSIEGA --fields LP,OPIS --recno --deleted",
       "tras table samples/DAMAGED KSIEGA --bad-values null"},
  };
  return kCommand;
}

}  // namespace tras_cli
