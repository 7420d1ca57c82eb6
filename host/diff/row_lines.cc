/*
 * Writes each row difference as one JSON line into a temporary file, and copies that file to the
 * real output only when Keep is called. Added, Removed and Changed all begin with Start, which
 * opens the spool on first use and leaves the JSON object open after the key, for WriteRow or the
 * fields of Changed to close. WriteValue and WriteRow use spool_ unchecked, so Start has to run
 * before them.
 */
#include "host/diff/row_lines.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "host/base/host_error.h"
#include "host/format/base64.h"
#include "host/format/jsonl_writer.h"
#include "host/format/value_text.h"

namespace tras_host {

RowLines::RowLines(const MergeColumns& columns, std::string table) : columns_(columns), table_(std::move(table)) {}

RowLines::~RowLines() {
  // The stream goes first, while the descriptor it was given is still open; fclose then closes it
  // and the temporary file disappears with it.
  spool_.reset();
  if (file_ != nullptr) std::fclose(file_);
}

void RowLines::WriteValue(const FieldValue& value, const DiffColumn& column) {
  using Kind = FieldValue::Kind;
  FieldValue v = Presented(value, column, &own_);
  OutputStream& out = *spool_;
  switch (v.kind) {
    case Kind::kNull: out.Write("null"); break;
    case Kind::kText: JsonlWriter::WriteString(v.bytes, out); break;
    case Kind::kLogical: WriteLogical(v, out); break;
    case Kind::kDate: WriteDate(v, true, out); break;
    case Kind::kBinary:
      out.Put('"');
      WriteBase64(v.bytes, out);
      out.Put('"');
      break;
    default:
      // A value must follow the colon already written, so a number that WriteNumber declines
      // becomes null.
      if (!WriteNumber(v, out)) out.Write("null");
      break;
  }
}

void RowLines::Start(const char* kind, const FieldValue* row) {
  // Made at the first difference, so a table without any creates no file.
  if (!spool_) {
    file_ = std::tmpfile();
    if (file_ == nullptr) ThrowDataError(std::string("cannot make a temporary file for the rows of --rows: ") + std::strerror(errno));
    spool_ = std::make_unique<OutputStream>(fileno(file_), "the temporary file of --rows");
  }
  OutputStream& out = *spool_;
  out.Write("{\"table\":");
  JsonlWriter::WriteString(table_, out);
  out.Write(",\"kind\":\"");
  out.Write(kind);
  out.Write("\",\"key\":{");
  for (std::size_t i = 0; i < columns_.key.size(); ++i) {
    if (i > 0) out.Put(',');
    JsonlWriter::WriteString(columns_.key[i].name, out);
    out.Put(':');
    WriteValue(row[i], columns_.key[i]);
  }
  out.Put('}');
}

void RowLines::WriteRow(const FieldValue* row) {
  OutputStream& out = *spool_;
  out.Write(",\"row\":{");
  // Compared columns follow the key in the row: with two key columns, values[0] is row[2].
  const std::size_t k = columns_.key.size();
  for (std::size_t i = 0; i < columns_.values.size(); ++i) {
    if (i > 0) out.Put(',');
    JsonlWriter::WriteString(columns_.values[i].name, out);
    out.Put(':');
    WriteValue(row[k + i], columns_.values[i]);
  }
  out.Write("}}\n");
}

void RowLines::Added(const FieldValue* row) {
  Start("added", row);
  WriteRow(row);
}

void RowLines::Removed(const FieldValue* row) {
  Start("removed", row);
  WriteRow(row);
}

void RowLines::Changed(const FieldValue* old_row, const FieldValue* new_row) {
  Start("changed", new_row);
  OutputStream& out = *spool_;
  out.Write(",\"fields\":{");
  const std::size_t k = columns_.key.size();
  bool first = true;
  for (std::size_t i = 0; i < columns_.values.size(); ++i) {
    const DiffColumn& column = columns_.values[i];
    if (SameValue(old_row[k + i], new_row[k + i], column)) continue;
    // Equal fields write nothing, so the comma depends on first and not on i: if only the third
    // field differs, no comma precedes it.
    if (!first) out.Put(',');
    first = false;
    JsonlWriter::WriteString(column.name, out);
    out.Write(":{\"old\":");
    WriteValue(old_row[k + i], column);
    out.Write(",\"new\":");
    WriteValue(new_row[k + i], column);
    out.Put('}');
  }
  out.Write("}}\n");
}

void RowLines::Keep(OutputStream& out) {
  if (!spool_) return;
  // Buffered lines must reach the file before the descriptor, left at the end by the writes, is
  // rewound for reading.
  spool_->Flush();
  int fd = fileno(file_);
  if (::lseek(fd, 0, SEEK_SET) != 0) ThrowDataError(std::string("cannot read back the rows of --rows: ") + std::strerror(errno));
  char buf[1 << 16];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) ThrowDataError(std::string("cannot read back the rows of --rows: ") + std::strerror(errno));
    if (n == 0) break;
    out.Write(std::string_view(buf, static_cast<std::size_t>(n)));
  }
}

}  // namespace tras_host
