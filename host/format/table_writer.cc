/*
 * Picks a writer by format name, settles the output keys of the columns and words the errors for
 * values that cannot be written. ColumnKeys gives one key per column, in column order. The two
 * Throw functions share Where, so both name the table, field and output row alike.
 */
#include "host/format/table_writer.h"

#include <set>

#include "host/base/host_error.h"
#include "host/format/csv_writer.h"
#include "host/format/jsonl_writer.h"
#include "platform/afx/file_system.h"

namespace tras_host {

OutputFormat ParseOutputFormat(const std::string& name) {
  if (afx::fs::NamesEqualNoCase(name, "csv")) return OutputFormat::kCsv;
  if (afx::fs::NamesEqualNoCase(name, "jsonl")) return OutputFormat::kJsonl;
  ThrowUsage("unknown output format '" + name + "': use --format csv or --format jsonl");
}

std::unique_ptr<TableWriter> MakeTableWriter(OutputFormat format, OutputStream& out) {
  if (format == OutputFormat::kJsonl) return std::make_unique<JsonlWriter>(out);
  return std::make_unique<CsvWriter>(out);
}

// All names are gathered first, so that a made-up key cannot take the name of a column further on.
// Columns A, A, A_2 get the keys A, A_3, A_2: the second A passes over A_2, which the third column
// owns.
std::vector<std::string> ColumnKeys(const std::vector<Column>& columns) {
  std::set<std::string> names;
  for (const Column& c : columns) names.insert(c.name);
  std::set<std::string> given;
  std::vector<std::string> keys;
  keys.reserve(columns.size());
  for (const Column& c : columns) {
    std::string key = c.name;
    for (int n = 2; given.count(key) > 0; ++n) {
      key = c.name + "_" + std::to_string(n);
      // Going back to c.name, which is in given already, keeps the loop condition true, so n moves
      // on.
      if (names.count(key) > 0) key = c.name;  // another column's own name: try the next
    }
    // The copy goes in before the move below empties key.
    given.insert(key);
    keys.push_back(std::move(key));
  }
  return keys;
}

namespace {

std::string Where(const std::string& table, const Column& column, std::uint64_t row) {
  std::string text = table.empty() ? "" : "table " + table + ", ";
  return text + "field " + column.name + ", row " + std::to_string(row) + " of the output";
}

}  // namespace

void ThrowUnexpectedValue(const std::string& table, const Column& column, std::uint64_t row, VARTYPE vt) {
  ThrowDataError(Where(table, column, row) + ": a value of variant type " + std::to_string(vt) +
                 ", which no table field holds; the table reader is at fault, please report it");
}

void ThrowBadDate(const std::string& table, const Column& column, std::uint64_t row, double serial) {
  ThrowDataError(Where(table, column, row) + ": the day number " + std::to_string(serial) +
                 ", which is no date between the years 100 and 9999; the table is damaged there");
}

}  // namespace tras_host
