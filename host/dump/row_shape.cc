#include "host/dump/row_shape.h"

#include "host/base/host_error.h"
#include "host/base/visible_text.h"
#include "host/dump/recordset_dump.h"
#include "host/format/table_writer.h"
#include "platform/afx/file_system.h"

namespace tras_host {
namespace {

std::string Trimmed(const std::string& text) {
  const std::size_t b = text.find_first_not_of(" \t");
  if (b == std::string::npos) return "";
  return text.substr(b, text.find_last_not_of(" \t") - b + 1);
}

std::vector<std::string> SplitFields(const std::string& list) {
  std::vector<std::string> names;
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = list.find(',', start);
    std::string name = Trimmed(list.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (name.empty()) {
      ThrowUsage("--fields '" + VisibleText(list) + "' names an empty field: write --fields A,B,... with field names");
    }
    for (const std::string& given : names) {
      if (afx::fs::NamesEqualNoCase(given, name)) ThrowUsage("--fields names the field " + VisibleText(name) + " twice: name it once");
    }
    names.push_back(std::move(name));
    if (comma == std::string::npos) return names;
    start = comma + 1;
  }
}

[[noreturn]] void ThrowNoSuchField(const std::string& name, const std::vector<std::string>& keys,
                                   const std::string& table) {
  std::string list;
  for (const std::string& key : keys) list += (list.empty() ? "" : ", ") + VisibleText(key);
  ThrowUsage("table " + VisibleText(table) + " has no field " + VisibleText(name) + " for --fields: its fields are " +
             list);
}

}  // namespace

RowShape RowShapeOf(const std::optional<std::string>& field_list, bool recno, bool deleted) {
  RowShape shape;
  if (field_list) shape.fields = SplitFields(*field_list);
  shape.recno = recno;
  shape.deleted = deleted;
  return shape;
}

DumpLayout LayoutOf(CDaoRecordset& rs, const RowShape& shape, const std::string& table) {
  std::vector<Column> fields = RecordsetColumns(rs);
  DumpLayout layout;
  if (shape.fields.empty()) {
    layout.columns = fields;
    for (std::size_t i = 0; i < fields.size(); ++i) {
      layout.sources.push_back({ColumnSource::Kind::kField, static_cast<int>(i)});
    }
  }
  // --fields names the columns by the keys the output gives them, distinct
  // where field names repeat (A, then A_2 for the second A), so the plain
  // name is the first such field; keys compare as the engine compares names
  // (ASCII letters in any case). The column keeps its key, so that it comes
  // out under the name it was asked for.
  const std::vector<std::string> keys = ColumnKeys(fields);
  for (const std::string& name : shape.fields) {
    std::size_t i = 0;
    while (i < keys.size() && !afx::fs::NamesEqualNoCase(keys[i], name)) ++i;
    if (i == keys.size()) ThrowNoSuchField(name, keys, table);
    layout.columns.push_back(fields[i]);
    layout.columns.back().name = keys[i];
    layout.sources.push_back({ColumnSource::Kind::kField, static_cast<int>(i)});
  }
  if (shape.recno) {
    layout.columns.push_back(Column{"_recno", 'N'});
    layout.sources.push_back({ColumnSource::Kind::kRecordNumber});
  }
  if (shape.deleted) {
    layout.columns.push_back(Column{"_deleted", 'L'});
    layout.sources.push_back({ColumnSource::Kind::kDeleted});
  }
  return layout;
}

}  // namespace tras_host
