// RowBatch: rows of field values packed one after another into one buffer,
// so that the engine's thread can hand a few thousand rows at a time to the
// thread that formats them, with one copy of each text and no allocation
// per value once the buffer has grown. Each value is stored as
//
//   SIZE  DESCRIPTION
//   1     kind (FieldValue::Kind)
//   8     kNumber, kDate: the double; kInteger, kCurrency: the int64
//   1     kLogical: 0 or 1
//   4+n   kText, kBinary: the length n, then the n bytes
//   0     kNull
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>

#include "cli/field_value.h"

namespace tras_cli {

class RowBatch {
 public:
  void Clear() {
    used_ = 0;
    rows_ = 0;
  }
  // Appends one row of count variants. Returns -1, or the index of the first
  // variant of a kind that no field delivers (the row is then incomplete and
  // the batch must not be read past its earlier rows).
  int AppendRow(const COleVariant* values, std::size_t count);

  std::size_t rows() const { return rows_; }
  std::size_t size() const { return used_; }

  // Reads the rows back in order. Views into the batch stay valid until it
  // changes.
  class Reader {
   public:
    explicit Reader(const RowBatch& batch) : p_(batch.bytes_.get()), rows_left_(batch.rows_) {}
    // Fills out[0..count) with the next row; false after the last.
    bool Next(FieldValue* out, std::size_t count);

   private:
    const char* p_;
    std::size_t rows_left_;  // rows of no fields take no bytes
  };

 private:
  // Room for n more bytes at bytes_ + used_.
  char* Room(std::size_t n) {
    if (capacity_ - used_ < n) Grow(n);
    return bytes_.get() + used_;
  }
  void Grow(std::size_t n);
  void Put(FieldValue::Kind kind, const void* payload, std::size_t n) {
    char* p = Room(1 + n);
    p[0] = static_cast<char>(kind);
    if (n > 0) std::memcpy(p + 1, payload, n);
    used_ += 1 + n;
  }
  void PutBytes(FieldValue::Kind kind, std::string_view bytes) {
    auto n = static_cast<std::uint32_t>(bytes.size());
    char* p = Room(5 + bytes.size());
    p[0] = static_cast<char>(kind);
    std::memcpy(p + 1, &n, 4);
    if (n > 0) std::memcpy(p + 5, bytes.data(), n);
    used_ += 5 + bytes.size();
  }

  std::unique_ptr<char[]> bytes_;
  std::size_t capacity_ = 0;
  std::size_t used_ = 0;
  std::size_t rows_ = 0;
};

}  // namespace tras_cli
