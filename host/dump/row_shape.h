// RowShape: the columns of a dump as its caller asks for them. The
// fields of the recordset come all, in the table's order, or those that
// --fields A,B,... names, in that order (the engine's field names, any
// case); then, for rows as they were stored, _recno (--recno: the record's
// number in the file, from 1) and _deleted (--deleted: whether the record
// is marked deleted, true or false).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "host/format/table_writer.h"

class CDaoRecordset;

namespace tras_host {

struct RowShape {
  std::vector<std::string> fields;  // as --fields names them; empty: all
  bool recno = false;
  bool deleted = false;
};

// The shape of a field list "A,B,..." (none: all fields), with _recno and
// _deleted. An empty name or one named twice in the list is a usage error.
RowShape RowShapeOf(const std::optional<std::string>& field_list, bool recno, bool deleted);

// Where a column of the dump comes from.
struct ColumnSource {
  enum class Kind : char { kField, kRecordNumber, kDeleted };
  Kind kind = Kind::kField;
  int field = -1;  // kField: the recordset's field index
};

struct DumpLayout {
  std::vector<Column> columns;
  std::vector<ColumnSource> sources;  // one per column
};

// The layout of shape over an open recordset. A name that is no field of it
// is a usage error that lists the table's fields; table names the table.
DumpLayout LayoutOf(CDaoRecordset& rs, const RowShape& shape, const std::string& table);

}  // namespace tras_host
