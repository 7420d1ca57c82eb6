// Error: every failure of the table reader, with what went wrong and where.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace xbase {

enum class ErrorKind {
  kNotFound,        // no table of that name in the folder, or no such folder
  kNotXbase,        // the version byte is not one of a FoxPro 2.6 or dBase table
  kDamagedHeader,   // the header or a field descriptor contradicts itself
  kCutShort,        // the file holds fewer records than its header counts
  kMemoMissing,     // a table with memo fields has no memo file beside it
  kBadMemoPointer,  // a memo block number or length points outside the memo file
  kMemoTooLarge,    // a memo's stored length is above the limit of what is read
  kBadFieldValue,   // a stored value is not of its field's type
  kNotPermitted,    // the system refuses access to the table, its memo file
                    // or a folder on the way to them (permissions)
  kIo,              // the operating system failed an open or a read otherwise
};

class Error : public std::runtime_error {
 public:
  Error(ErrorKind kind, std::string message, std::string file, std::string field = {},
        std::int64_t record = -1)
      : std::runtime_error(message), kind_(kind), file_(std::move(file)),
        field_(std::move(field)), record_(record) {}

  ErrorKind kind() const { return kind_; }
  const std::string& file() const { return file_; }
  const std::string& field() const { return field_; }  // empty when not about a field
  std::int64_t record() const { return record_; }       // 1-based; -1 when not about a record

 private:
  ErrorKind kind_;
  std::string file_;
  std::string field_;
  std::int64_t record_;
};

// Where a failure was found: the table file, and the field and the record
// (0-based here) when it concerns one. The views must outlive the Raise call.
struct ErrorSite {
  explicit ErrorSite(std::string_view file_path, std::string_view field_name = {},
                     std::int64_t record_index = -1)
      : file(file_path), field(field_name), recno(record_index) {}

  std::string_view file;
  std::string_view field;      // empty when not about a field
  std::int64_t recno = -1;     // 0-based physical record; -1 when not about one
};

// Throws the Error of every failure of the reader, so that all messages read
// alike: `table "<file>": field <field> of record <recno+1> <reason>`, with
// the parts that the site lacks left out. The reason is plain English that
// says what is wrong (and, for stored values, quotes what was found).
[[noreturn]] void Raise(ErrorKind kind, const ErrorSite& site, std::string_view reason);

}  // namespace xbase
