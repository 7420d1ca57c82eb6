/*
 * Turns a format name into the writer for it and words the data errors for values that cannot be
 * written.
 */
#include "cli/table_writer.h"

#include "cli/cli_error.h"
#include "cli/csv_writer.h"
#include "cli/jsonl_writer.h"

namespace tras_cli {

OutputFormat ParseOutputFormat(const std::string& name) {
  if (name == "csv") return OutputFormat::kCsv;
  if (name == "jsonl") return OutputFormat::kJsonl;
  ThrowUsage("unknown output format '" + name + "': use --format csv or --format jsonl");
}

std::unique_ptr<TableWriter> MakeTableWriter(OutputFormat format, OutputStream& out) {
  // Only kJsonl is tested, so a format added to the enum would come out as CSV until it has a
  // branch here.
  if (format == OutputFormat::kJsonl) return std::make_unique<JsonlWriter>(out);
  return std::make_unique<CsvWriter>(out);
}

void ThrowUnexpectedValue(const Column& column, VARTYPE vt) {
  // The type appears as its number: VT_I4 reads "variant type 3".
  ThrowDataError("field " + column.name + " delivered a value of variant type " + std::to_string(vt) +
                 ", which no table field holds; the table reader is at fault, please report it");
}

void ThrowBadDate(const Column& column, double serial) {
  // std::to_string writes six decimals, so a serial of 1.5 reads 1.500000.
  ThrowDataError("field " + column.name + " holds the day number " + std::to_string(serial) +
                 ", which is no date between the years 100 and 9999; the table is damaged there");
}

}  // namespace tras_cli
