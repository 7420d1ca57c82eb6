/*
 * Runs the table command: it reads the arguments, opens the folder as a DAO database and passes a
 * read-only recordset to DumpTable, which writes through the chosen writer to out. TableCommand
 * describes the command to the rest of the program and carries RunTable as its entry point.
 * Options are read before the database is opened, so a mistake in them is reported first.
 */
#include "cli/table_command.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cli/query_options.h"
#include "host/base/code_page_notice.h"
#include "host/base/engine_error.h"
#include "host/base/folder_database.h"
#include "host/base/host_error.h"
#include "host/base/table_argument.h"
#include "host/dump/recordset_dump.h"
#include "host/dump/row_shape.h"
#include "platform/afx/exception.h"
#include "platform/dao/dao_constants.h"
#include "platform/dao/dao_database.h"
#include "platform/dao/dao_recordset.h"

namespace tras_cli {
namespace {

int RunTable(const ParsedArgs& args, OutputStream& out) {
  const auto [folder, table] = FolderAndTable(args.positionals, "table");
  QueryOptions query = ReadQueryOptions(args);
  const RowShape shape = ReadRowShape(args);
  std::string statement = "SELECT * FROM " + BracketedTableName(table);
  std::unique_ptr<TableWriter> writer = MakeTableWriter(query.format, out);

  CDaoDatabase db;
  OpenFolderOrFail(db, folder);
  CDaoRecordset rs(&db);
  // Filter and sort must be set before Open, which adds them to the statement as WHERE and ORDER
  // BY: --where "PRZYCHOD > 0" selects as if WHERE PRZYCHOD > 0 stood there.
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

// The descriptor is built on the first call and lives until the program ends, so callers may keep
// the reference.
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
