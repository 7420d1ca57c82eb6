// TableWriter: turns the rows of a recordset into one output format. The
// dump loop hands it the columns once and then each row's field values as
// the DAO layer delivers them (COleVariant: text VT_BSTR, numbers VT_R8,
// logicals VT_BOOL, dates VT_DATE, Null VT_NULL, binary memos
// VT_ARRAY|VT_UI1). Writers keep no rows: each row is written out as it comes.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "cli/output_stream.h"
#include "platform/afx/ole_variant.h"

namespace tras_cli {

struct Column {
  std::string name;  // as the table stores it (UTF-8)
  char type = 'C';   // the field's type letter
};

class TableWriter {
 public:
  virtual ~TableWriter() = default;
  virtual void Begin(const std::vector<Column>& columns) = 0;
  // values holds one value per column of Begin. Throws CliError (data error)
  // for a value kind that the format cannot carry.
  virtual void Row(const COleVariant* values) = 0;
};

enum class OutputFormat { kCsv, kJsonl };

// "csv" or "jsonl"; anything else is a usage error.
OutputFormat ParseOutputFormat(const std::string& name);

// A writer of that format onto out, which must outlive it.
std::unique_ptr<TableWriter> MakeTableWriter(OutputFormat format, OutputStream& out);

// A data error for a value of a kind that no field delivers (a fault of the
// layers below, reported rather than written as something else).
[[noreturn]] void ThrowUnexpectedValue(const Column& column, VARTYPE vt);

}  // namespace tras_cli
