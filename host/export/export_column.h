// ExportColumn: one column of a target table and how the value of its
// source field is typed there, chosen once per field from its declaration
// (type letter, length, decimals) so that no stored digit, letter or byte
// is lost:
//
//   field                              PostgreSQL             SQLite
//   C                                  text (blank: "")       TEXT
//   N, F, no decimals, length <= 18    bigint                 INTEGER
//   other N, F                         numeric(len, dec)      REAL up to 15 digits, else TEXT
//   D                                  date (blank: NULL)     TEXT YYYY-MM-DD
//   L                                  boolean (?: NULL)      INTEGER 0/1
//   M                                  text                   TEXT
//   G, P                               bytea                  BLOB
//
// plus the columns the export adds: _recno (the record number in the file,
// from 1) and, with --deleted, _deleted (whether the record is marked
// deleted).
#pragma once

#include <string>
#include <vector>

#include "host/format/table_writer.h"

class CDaoRecordset;

namespace tras_host {

enum class ColumnKind {
  kText,     // C
  kInteger,  // N, F without decimals, up to 18 digits; _recno
  kDecimal,  // other N, F
  kDate,     // D
  kLogical,  // L; _deleted
  kMemo,     // M: text (SQLite also keeps a binary block as BLOB)
  kBinary,   // G, P
};

struct ExportColumn {
  std::string name;  // the target's column name: lower case, unique in its table
  ColumnKind kind = ColumnKind::kText;
  char type = 'C';   // the source field's letter ('I' for _recno, 'L' for _deleted)
  int length = 0;    // N, F: the declared length
  int decimals = 0;  // N, F: the declared decimals
  int field = -1;    // the recordset's field index; -1 for an added column
};

// The kind of a field of that declaration.
ColumnKind KindOfField(char type, int length, int decimals);

// Whether a decimal column of that length and decimals holds at most 15
// significant digits (REAL in SQLite keeps them exactly), else the exact
// digits go in as TEXT.
bool DecimalFitsReal(int length, int decimals);

// The columns of the target table for an open recordset: every field in
// order (names lower-cased; a name met before gets "_2", "_3", ...), then
// _recno, then _deleted when with_deleted.
std::vector<ExportColumn> ExportColumns(CDaoRecordset& rs, bool with_deleted);

// The same as the rows' writers see them (name and type letter).
std::vector<Column> AsColumns(const std::vector<ExportColumn>& columns);

}  // namespace tras_host
