// The options that choose and shape the rows of a dump, shared by `tras
// table` and `tras dump`: --where EXPR (a filter in the engine's SQL),
// --order FIELDS (sort fields, each optionally DESC), --format csv|jsonl,
// and the columns: --fields A,B,... and --recno (read by ReadRowShape, with
// the global --deleted).
#pragma once

#include "cli/host_names.h"

#include <string>
#include <vector>

#include "cli/command_line.h"
#include "host/dump/row_shape.h"
#include "host/format/table_writer.h"

namespace tras_cli {

struct QueryOptions {
  std::string where;  // empty: all rows
  std::string order;  // empty: the table's order
  OutputFormat format = OutputFormat::kCsv;
};

const std::vector<OptionInfo>& QueryOptionList();
// A command's own options followed by these.
std::vector<OptionInfo> WithQueryOptions(std::vector<OptionInfo> own);
// Reads them from args; an unknown format is a usage error.
QueryOptions ReadQueryOptions(const ParsedArgs& args);

// --fields, --recno and --deleted of args. An empty name or one named twice
// in --fields is a usage error.
RowShape ReadRowShape(const ParsedArgs& args);

// The table name as it goes into a statement: in brackets, so that DOS names
// with "-", "$" or "~" work. A name holding "]", ";", a path separator, ":"
// or a control character, or an empty one, is a usage error: it can name no
// table of a folder.
std::string BracketedTableName(const std::string& table);

}  // namespace tras_cli
