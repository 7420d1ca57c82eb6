// The test-only table writer: builds FoxPro 2.6 / dBase III / dBase IV table
// files with their FPT or DBT memo files from a list of fields and records
// of typed cells, byte for byte as those programs lay them out. Text is given
// in UTF-8 and encoded into the table's code page through the reader's own
// code-page tables. Tests of damaged files take Bytes(), change one thing and
// write the result with WriteFile.
//
// DbfWriter holds the records in memory; DbfStreamWriter writes a table of
// any size record by record.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace dbf_testing {

struct FieldSpec {
  std::string name;  // UTF-8, at most 10 bytes once encoded
  char type = 'C';   // C N F L D M G P (any byte, to build damaged headers)
  int length = 0;
  int decimals = 0;
};

FieldSpec CharField(std::string name, int length);
FieldSpec NumField(std::string name, int length, int decimals = 0);
FieldSpec FloatField(std::string name, int length, int decimals = 0);
FieldSpec LogicalField(std::string name);
FieldSpec DateField(std::string name);
FieldSpec MemoField(std::string name);
FieldSpec GeneralField(std::string name);
FieldSpec PictureField(std::string name);

// One field of one record, as the test means it. Which kinds a field takes:
// C: Text; N, F: Number; L: Logical; D: Date; M: Text (a text memo) or
// Binary; G, P: Binary or Text (its bytes as given). Every field takes Blank
// (blanks; no memo) and Raw (bytes as stored, padded with blanks on the
// right). Anything else is refused with std::invalid_argument when encoded.
struct Cell {
  enum class Kind { kBlank, kText, kNumber, kDate, kLogical, kRaw, kBinary };

  Cell() = default;
  Cell(std::nullptr_t) {}
  Cell(const char* text) : kind(Kind::kText), bytes(text) {}
  Cell(std::string text) : kind(Kind::kText), bytes(std::move(text)) {}
  Cell(int n) : kind(Kind::kNumber), number(n) {}
  Cell(double n) : kind(Kind::kNumber), number(n) {}
  Cell(bool value) : kind(Kind::kLogical), logical(value) {}

  static Cell Blank() { return Cell(); }
  static Cell Text(std::string utf8) { return Cell(std::move(utf8)); }
  static Cell Number(double n) { return Cell(n); }
  static Cell Logical(bool b) { return Cell(b); }
  static Cell Date(int year, int month, int day);
  static Cell Raw(std::string stored);
  static Cell Binary(std::string data);

  Kind kind = Kind::kBlank;
  std::string bytes;  // kText (UTF-8), kRaw, kBinary
  double number = 0;
  bool logical = false;
  int year = 0, month = 0, day = 0;
};

using Row = std::vector<Cell>;

enum class MemoFormat {
  kAuto,  // from the version: 0x83, 0xFB dBase III; 0x8B, 0xCB, 0x43, 0x63 dBase IV; else FPT
  kFpt,
  kDbt3,
  kDbt4,
};

struct TableSpec {
  std::uint8_t version = 0;         // 0: 0xF5 when there are memo fields, else 0x03
  std::uint8_t code_page_mark = 0;  // header byte 29
  int code_page = 0;                // text encoding; 0: the mark's code page, else 852
  std::vector<FieldSpec> fields;
  MemoFormat memo = MemoFormat::kAuto;
  std::uint32_t memo_block_size = 0;  // 0: 64 for FPT, 512 for DBT
  int update_year = 2005, update_month = 6, update_day = 30;
  bool end_mark = true;  // 0x1A after the last record
};

// How WriteTo spells the extensions: "podmioty.dbf" or "PODMIOTY.DBF" (the
// base name is kept as given).
enum class NameCase { kLower, kUpper };

struct Files {
  std::string dbf;   // full path
  std::string memo;  // full path; empty when the table has no memo fields
};

class DbfWriter {
 public:
  DbfWriter() = default;
  explicit DbfWriter(TableSpec layout) : layout_(std::move(layout)) {}

  DbfWriter& Version(std::uint8_t version);
  DbfWriter& CodePageMark(std::uint8_t mark);
  DbfWriter& CodePage(int code_page);
  DbfWriter& Memo(MemoFormat format);
  DbfWriter& MemoBlockSize(std::uint32_t bytes);
  DbfWriter& EndMark(bool present);
  DbfWriter& Field(FieldSpec field);
  DbfWriter& Field(std::string name, char type, int length, int decimals = 0);
  // Appends a live record (deletion flag " ") or a deleted one ("*").
  DbfWriter& Record(Row cells);
  DbfWriter& Deleted(Row cells);
  DbfWriter& Record(Row cells, bool deleted);

  const TableSpec& layout() const { return layout_; }
  std::size_t record_count() const { return rows_.size(); }

  // The table file and the memo file ("" without memo fields) as they would
  // be written. Throws std::invalid_argument for a cell its field cannot hold.
  std::string Bytes() const;
  std::string MemoBytes() const;

  // Writes <base_name>.dbf and, with memo fields, <base_name>.fpt or .dbt
  // into an existing folder.
  Files WriteTo(const std::string& folder, const std::string& base_name,
                NameCase extension_case = NameCase::kLower) const;
  // The same with the exact file names ("Podmioty.Fpt"); memo_name empty
  // means the base name of dbf_name with the memo extension in lower case.
  Files WriteFiles(const std::string& folder, const std::string& dbf_name,
                   const std::string& memo_name = "") const;

  // Where things are in Bytes(), for tests that damage one of them.
  std::size_t header_length() const;
  std::size_t record_length() const;
  static std::size_t DescriptorOffset(int field_index) { return 32 + 32 * static_cast<std::size_t>(field_index); }
  std::size_t RecordOffset(std::size_t recno) const { return header_length() + recno * record_length(); }
  std::size_t FieldOffset(std::size_t recno, int field_index) const;

 private:
  void Encode(std::string* dbf, std::string* memo) const;

  TableSpec layout_;
  std::vector<std::pair<Row, bool>> rows_;
};

// Writes a table record by record, holding one record in memory (and
// nothing of the memos), for tables too large to build in memory.
class DbfStreamWriter {
 public:
  // Creates the files in an existing folder (names as DbfWriter::WriteTo).
  // Throws std::runtime_error when they cannot be created.
  DbfStreamWriter(TableSpec layout, const std::string& folder, const std::string& base_name,
                  NameCase extension_case = NameCase::kLower);
  // Finishes the files if Finish was not called (errors are swallowed there).
  ~DbfStreamWriter();
  DbfStreamWriter(const DbfStreamWriter&) = delete;
  DbfStreamWriter& operator=(const DbfStreamWriter&) = delete;

  void Add(const Row& cells, bool deleted = false);
  // Writes the record count and the memo file's next free block; closes.
  Files Finish();
  std::uint32_t count() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// Byte surgery on a file image, for damage tests.
void PutU8(std::string* bytes, std::size_t offset, std::uint8_t value);
void PutLe16(std::string* bytes, std::size_t offset, std::uint16_t value);
void PutLe32(std::string* bytes, std::size_t offset, std::uint32_t value);
void PutBe16(std::string* bytes, std::size_t offset, std::uint16_t value);
void PutBe32(std::string* bytes, std::size_t offset, std::uint32_t value);
// Replaces bytes at offset with `with` (which must fit).
void PutBytes(std::string* bytes, std::size_t offset, std::string_view with);

// Whole-file helpers; throw std::runtime_error on failure.
void WriteFile(const std::string& path, std::string_view bytes);
std::string ReadFile(const std::string& path);

// The bytes of UTF-8 text in a code page (437, 620, 850, 852, 866, 1250,
// 1251, 1252). Throws std::invalid_argument for a character it lacks.
std::string EncodeText(std::string_view utf8, int code_page);

}  // namespace dbf_testing
