/*
 * Holds the row options as data for a command's option list and turns their parsed values into a
 * QueryOptions and a RowShape. The table's name is checked here too, before it is put in brackets
 * for a statement.
 */
#include "cli/query_options.h"

#include "host/base/host_error.h"
#include "host/base/table_argument.h"

namespace tras_cli {

const std::vector<OptionInfo>& QueryOptionList() {
  static const std::vector<OptionInfo> kOptions = {
      {"--where", "EXPR", "only the rows for which EXPR holds, e.g. \"PRZYCHOD > 1000 AND DATA >= #2024-01-01#\"", false},
      {"--order", "FIELDS", "sort by these fields, e.g. \"NAZWA, DATA DESC\"", false},
      {"--format", "csv|jsonl", "output format (default csv)", false},
      {"--fields", "A,B,...", "only these fields, in this order (the table's field names, any case)", false},
      {"--recno", "", "add a column _recno: the record's number in the table file, from 1", false},
  };
  return kOptions;
}

std::vector<OptionInfo> WithQueryOptions(std::vector<OptionInfo> own) {
  // Both iterators must come from one vector, which the static list ensures. Two options of a
  // command's own give seven, its own first.
  own.insert(own.end(), QueryOptionList().begin(), QueryOptionList().end());
  return own;
}

QueryOptions ReadQueryOptions(const ParsedArgs& args) {
  QueryOptions q;
  // An option not given leaves the member's default: no filter, the table's order, CSV.
  if (auto w = args.Value("--where")) q.where = *w;
  if (auto o = args.Value("--order")) q.order = *o;
  if (auto f = args.Value("--format")) q.format = ParseOutputFormat(*f);
  return q;
}

RowShape ReadRowShape(const ParsedArgs& args) {
  return RowShapeOf(args.Value("--fields"), args.Has("--recno"), args.Has("--deleted"));
}

std::string BracketedTableName(const std::string& table) {
  // Checked before the brackets go on, as a "]" inside the name would close them early.
  if (!CanNameTable(table)) {
    ThrowUsage("'" + table + "' cannot be a table name: name the table as its .dbf file is named, without .dbf");
  }
  return "[" + table + "]";
}

}  // namespace tras_cli
