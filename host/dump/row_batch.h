// RowBatch: a block of rows as the engine delivers them, filled on the
// engine's thread and formatted on another. The engine reads each row into
// one row of variants (NextRow), which stays with the engine's thread and
// takes every row in turn, so that its texts are copied into storage that is
// already at hand; CommitRow then packs the row's values into the batch's
// block of bytes, one after the other, and only that block crosses to the
// formatting thread, which reads it from start to end (ForEachRow). A
// variant that already holds text takes the next text into the same
// storage, so that after the first rows a dump allocates nothing per value.
//
// A batch is bounded by bytes as well as by rows, so that a wide table or
// one with large memos holds as little as a narrow one: it is full at
// max_rows rows or once its packed values reach max_bytes, and always has
// room for one row, however heavy. Storage that a large memo value leaves
// in the row of variants is given back once the row is packed, and a block
// that one heavy row made large is given back when the batch is cleared, so
// that what a batch keeps between rows stays near max_bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

#include "host/format/field_value.h"
#include "platform/afx/ole_variant.h"

namespace tras_host {

// Aligned to a cache line: the engine's thread counts the rows of the batch
// it fills while the formatting thread reads those of another, and the two
// must not share a line.
class alignas(64) RowBatch {
 public:
  // A batch of rows of as many fields as `digits` has: digits[i] tells that
  // a text value of field i is a number's digits (Column::digits()).
  // memo_columns are the indexes of the fields whose values may be large.
  RowBatch(std::vector<char> digits, std::vector<std::size_t> memo_columns, std::size_t max_rows,
           std::size_t max_bytes);

  // The variants of the next row (columns() of them), for the caller to
  // fill; the row belongs to the batch only once CommitRow is called, so a
  // row whose reading failed half-way is never written. Precondition:
  // !full().
  COleVariant* NextRow() { return row_.data(); }
  // Packs the row of NextRow into the batch. A value of a kind that no
  // field delivers is packed as such, for the formatting thread to report.
  void CommitRow();

  // Calls f(const FieldValue* values, VARTYPE unexpected, std::size_t
  // field) for each row in order: values holds columns() values, which view
  // the batch's bytes; unexpected is VT_EMPTY, or the type of the first
  // value of field `field` that FromVariant refused (the other values are
  // then unset).
  template <typename F>
  void ForEachRow(std::vector<FieldValue>& values, F&& f) const;

  bool full() const { return rows_ == max_rows_ || used_ >= max_bytes_; }
  std::size_t rows() const { return rows_; }
  std::size_t columns() const { return digits_.size(); }
  std::size_t max_rows() const { return max_rows_; }
  // The bytes of the packed rows so far, as counted for the bound.
  std::size_t bytes() const { return used_; }
  // Forgets the rows, keeping the block for the next ones unless a heavy
  // row made it larger than twice max_bytes. Call it on the thread that
  // fills the batch.
  void Clear();

  // The most storage a memo variant keeps from one row to the next.
  static constexpr std::size_t kKeepBytes = 256;

 private:
  // A packed value starts with its kind (FieldValue::Kind) or kUnexpected.
  static constexpr std::uint8_t kUnexpected = 0xff;
  // The most that a packed value takes beyond the bytes of its text or
  // binary value.
  static constexpr std::size_t kFixedBytes = 1 + sizeof(double);

  // Grows the block to hold more bytes after its first `used`, which it
  // keeps.
  void Reserve(std::size_t used, std::size_t more);
  __attribute__((always_inline)) std::size_t PackValue(std::size_t at, std::size_t later, const COleVariant& value,
                                                      bool digits);
  std::size_t PackOther(std::size_t at, std::size_t later, const COleVariant& value, bool digits);

  std::vector<char> digits_;  // of each field, Column::digits()
  std::vector<std::size_t> memo_columns_;
  std::size_t max_rows_;
  std::size_t max_bytes_;
  std::size_t rows_ = 0;
  std::vector<COleVariant> row_;
  std::unique_ptr<char[]> block_;
  std::size_t used_ = 0;
  std::size_t capacity_ = 0;
};

template <typename F>
void RowBatch::ForEachRow(std::vector<FieldValue>& values, F&& f) const {
  using Kind = FieldValue::Kind;
  const char* p = block_.get();
  const std::size_t count = digits_.size();
  for (std::size_t r = 0; r < rows_; ++r) {
    VARTYPE unexpected = VT_EMPTY;
    std::size_t unexpected_field = 0;
    for (std::size_t i = 0; i < count; ++i) {
      const auto tag = static_cast<std::uint8_t>(*p++);
      FieldValue& v = values[i];
      if (tag == kUnexpected) {
        VARTYPE vt;
        std::memcpy(&vt, p, sizeof vt);
        p += sizeof vt;
        if (unexpected == VT_EMPTY) {
          unexpected = vt;
          unexpected_field = i;
        }
        continue;
      }
      v.kind = static_cast<Kind>(tag);
      switch (v.kind) {
        case Kind::kNull: break;
        case Kind::kText:
        case Kind::kDigits:
        case Kind::kBinary: {
          std::uint32_t n;
          std::memcpy(&n, p, sizeof n);
          p += sizeof n;
          v.bytes = std::string_view(p, n);
          p += n;
          break;
        }
        case Kind::kNumber:
        case Kind::kDate:
          std::memcpy(&v.number, p, sizeof v.number);
          p += sizeof v.number;
          break;
        case Kind::kInteger:
        case Kind::kCurrency:
          std::memcpy(&v.integer, p, sizeof v.integer);
          p += sizeof v.integer;
          break;
        case Kind::kLogical:
          v.logical = *p++ != 0;
          break;
      }
    }
    f(static_cast<const FieldValue*>(values.data()), unexpected, unexpected_field);
  }
}

}  // namespace tras_host
