#include "cli/table_command.h"

#include "cli/cli_error.h"
#include "cli/code_page_notice.h"
#include "cli/engine_error.h"
#include "cli/query_options.h"
#include "cli/recordset_dump.h"
#include "cli/row_shape.h"
#include "platform/afx/exception.h"
#include "platform/dao/dao_constants.h"
#include "platform/dao/dao_database.h"
#include "platform/dao/dao_recordset.h"

namespace tras_cli {
namespace {

int RunTable(const ParsedArgs& args, OutputStream& out) {
  const std::string& folder = args.positionals[0];
  const std::string& table = args.positionals[1];
  QueryOptions query = ReadQueryOptions(args);
  const RowShape shape = ReadRowShape(args);
  std::string statement = "SELECT * FROM " + BracketedTableName(table);
  std::unique_ptr<TableWriter> writer = MakeTableWriter(query.format, out);

  CDaoDatabase db;
  try {
    // The folder goes in as the database's name, not into the connect text,
    // so that no character of it can change what the connect text says.
    db.Open(folder.c_str(), FALSE, TRUE, "FOXPRO 2.6;");
  } catch (CException* e) {
    ThrowEngineError(e, "cannot open folder " + folder);
  }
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
      "table", "FOLDER TABLE [--where EXPR] [--order FIELDS] [--format csv|jsonl] [--fields A,B,...]\n"
      "            [--recno] [--deleted]", 2, 2, RunTable,
      "Writes any table of any folder (TABLE.DBF with its memo file) as CSV or JSON Lines,\n"
      "read through the DAO classes alone, whatever source program it belongs to.",
      QueryOptionList(),
      {"tras table samples/LUMO/DBFS PODMIOTY",
       "tras table samples/LUMO/DBFS/FIRM0001 KSIEGA --where \"PRZYCHOD > 0\" --format jsonl"},
  };
  return kCommand;
}

}  // namespace tras_cli
