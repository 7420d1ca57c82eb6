// TableWriter: turns the rows of a recordset into one output format. The
// dump loop hands it the columns once and then each row's field values
// (FieldValue: text, number, logical, date, Null, binary memo). Writers keep
// no rows: each row is written out as it comes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/base/output_stream.h"
#include "host/format/field_value.h"

namespace tras_host {

struct Column {
  std::string name;  // as the table stores it (UTF-8)
  char type = 'C';   // the field's type letter
  int length = 0;    // as the table declares it; 0 when unknown

  // N and F: numbers that reach the output exactly as stored. A text value
  // of such a column is the stored digits (GetFieldDigits) and is written
  // as a number.
  bool digits() const { return type == 'N' || type == 'F'; }
};

// The key of each column in the output (the JSON key, the CSV header): its
// name, made distinct where names repeat. The first column of a name keeps
// it; each later one gets the first of NAME_2, NAME_3, ... that is neither
// the name of another column nor a key given already.
std::vector<std::string> ColumnKeys(const std::vector<Column>& columns);

class TableWriter {
 public:
  virtual ~TableWriter() = default;
  virtual void Begin(const std::vector<Column>& columns) = 0;
  // values holds one value per column of Begin, each one that the output
  // can hold: RowPipeline checks every row whole before it hands it on.
  virtual void Row(const FieldValue* values) = 0;
  // The end of a batch of rows: the views of the values handed in since the
  // last call (text, bytes) stay valid until this returns, so that a writer
  // that holds rows to send several at once sends them here at the latest.
  virtual void EndBatch() {}
};

enum class OutputFormat { kCsv, kJsonl };

// "csv" or "jsonl", in any case; anything else is a usage error.
OutputFormat ParseOutputFormat(const std::string& name);

// A writer of that format onto out, which must outlive it.
std::unique_ptr<TableWriter> MakeTableWriter(OutputFormat format, OutputStream& out);

// Data errors for a value that no output can hold, raised before any byte
// of its row is written: one of a kind that no field delivers (a fault of
// the layers below, reported rather than written as something else), and a
// date outside the range of dates (IsWritableDate). table names the table,
// row counts the rows of the output from 1.
[[noreturn]] void ThrowUnexpectedValue(const std::string& table, const Column& column, std::uint64_t row,
                                       VARTYPE vt);
[[noreturn]] void ThrowBadDate(const std::string& table, const Column& column, std::uint64_t row, double serial);

}  // namespace tras_host
