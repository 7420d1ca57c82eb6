// PgBinaryCopy: rows in PostgreSQL's binary COPY format, built in a buffer
// that the caller sends with PQputCopyData. Layout (all integers big-endian):
//
//   OFFSET SIZE DESCRIPTION
//   0      11   signature "PGCOPY\n\377\r\n\0"
//   11     4    flags (0: no OIDs)
//   15     4    header extension length (0)
//   then per row: int16 field count, and per field an int32 length (-1 for
//   NULL) followed by that many bytes in the type's binary form; at the end
//   an int16 -1.
//
// Binary forms used: bigint int64; boolean 1 byte; date int32 days from
// 2000-01-01; text and bytea their bytes; numeric int16 ndigits, int16
// weight (of the first base-10000 digit), uint16 sign (0 or 0x4000), int16
// display scale, then ndigits int16 base-10000 digits.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace tras_host {

class PgBinaryCopy {
 public:
  // The signature and header, once before the first row.
  void Header();
  void BeginRow(int fields);
  void Null();
  void Bytes(std::string_view bytes);  // text, bytea
  // The length of a text or bytea value whose bytes the caller sends
  // itself, straight after what is built so far.
  void Length(std::size_t size);
  void Int64(std::int64_t value);
  void Bool(bool value);
  void Date(std::int32_t days_from_2000);
  // A decimal number written "[-]digits[.digits]"; false (nothing written)
  // for any other text.
  bool Numeric(std::string_view decimal);
  void Trailer();

  // What is built so far; Clear forgets it (keeping the storage).
  const char* data() const { return data_.data(); }
  std::size_t size() const { return used_; }
  void Clear() { used_ = 0; }

 private:
  // Room for n more bytes at the end; returns where they go.
  char* Grow(std::size_t n) {
    if (used_ + n > data_.size()) data_.resize(std::max(data_.size() * 2, used_ + n + 4096));
    char* at = data_.data() + used_;
    used_ += n;
    return at;
  }
  static char* Put16(char* at, std::uint16_t v) {
    at[0] = static_cast<char>(v >> 8);
    at[1] = static_cast<char>(v);
    return at + 2;
  }
  static char* Put32(char* at, std::uint32_t v) {
    at[0] = static_cast<char>(v >> 24);
    at[1] = static_cast<char>(v >> 16);
    at[2] = static_cast<char>(v >> 8);
    at[3] = static_cast<char>(v);
    return at + 4;
  }

  std::vector<char> data_;
  std::size_t used_ = 0;
};

// The day that a platform date serial (days from 1899-12-30) names, as days
// from 2000-01-01; false when the serial is no whole day between the years
// 100 and 9999.
bool PgDaysOfSerial(double serial, std::int32_t* days);

}  // namespace tras_host
