// TableWriter: turns the rows of a recordset into one output format. The
// dump loop hands it the columns once and then each row's field values
// (FieldValue: text, number, logical, date, Null, binary memo). Writers keep
// no rows: each row is written out as it comes.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "cli/output_stream.h"
#include "cli/field_value.h"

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
  // for a date outside the range of dates.
  virtual void Row(const FieldValue* values) = 0;
};

enum class OutputFormat { kCsv, kJsonl };

// "csv" or "jsonl"; anything else is a usage error.
OutputFormat ParseOutputFormat(const std::string& name);

// A writer of that format onto out, which must outlive it.
std::unique_ptr<TableWriter> MakeTableWriter(OutputFormat format, OutputStream& out);

// A data error for a value of a kind that no field delivers (a fault of the
// layers below, reported rather than written as something else).
[[noreturn]] void ThrowUnexpectedValue(const Column& column, VARTYPE vt);
// A data error for a date value outside the dates the platform knows.
[[noreturn]] void ThrowBadDate(const Column& column, double serial);

}  // namespace tras_cli
