// RowBatch and RowReader: the rows of an open recordset read in batches by
// a thread that need not hold Python's lock. A batch holds whole rows only,
// each value packed into a slot of its own kind with its bytes in one
// arena (so that the thread that makes Python objects of them reads the
// batch straight through), with what the engine salvaged while reading them
// and the failure that ended them, if one did: the rows before a failure
// are delivered, then the failure, and never part of a row.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/afx/ole_variant.h"
#include "platform/dao/dao_salvage.h"
#include "python/engine_failure.h"
#include "python/open_result.h"

class CDaoRecordset;

namespace trasdll_py {

// One value of a batch.
struct PackedValue {
  enum Kind : std::uint8_t {
    kNull,
    kFalse,
    kTrue,
    kDate,     // integer: the day's serial (days from 1899-12-30)
    kInteger,  // integer: a number without decimals
    kDigits,   // bytes: a number's digits, scaled to the field's decimals ("-12.50")
    kText,     // bytes: UTF-8 text; hash: of its bytes (TextHash)
    kBinary,   // bytes
  };
  Kind kind = kNull;
  std::uint32_t hash = 0;
  std::uint32_t length = 0;  // of the bytes
  union {
    std::int64_t integer;
    std::uint64_t offset;  // of the bytes in the batch's arena
  };
  PackedValue() : integer(0) {}
};

struct RowBatch {
  std::size_t columns = 0;
  std::size_t rows = 0;
  std::vector<PackedValue> values;  // rows * columns, row after row; storage kept from batch to batch
  std::string arena;                // the bytes of texts, digits and binary values
  std::vector<std::uint8_t> deleted;  // per row, when the reader tells deletion
  std::vector<dao::SalvagedValue> salvaged;
  bool end = false;     // no row follows these
  bool failed = false;  // the read ended in failure, after these rows
  EngineFailure failure;

  const PackedValue* Row(std::size_t r) const { return values.data() + r * columns; }
  std::string_view Bytes(const PackedValue& v) const {
    return std::string_view(arena.data() + v.offset, v.length);
  }
  // Empties the batch, keeping its storage.
  void Clear();
};

// The hash of a text that the batch carries: a text that repeats is found
// by it without hashing again.
std::uint32_t TextHash(std::string_view text);

// Whether a number column's double `d` is the value its field stores, read
// in the normal form of its digits: a field of up to 15 characters holds at
// most 15 significant digits, which a double keeps, so the decimal of
// `decimals` places nearest d (its units in *scaled) is the stored value when
// it gives d back. False for anything else (more decimals stored than
// declared, a field that does not hold that few digits).
bool ExactDouble(double d, int length, int decimals, long long* scaled);

// The digits of a number in normal form ("-12.5"), written with at least
// `decimals` places ("-12.50"), appended to out.
void AppendScaledDigits(std::string_view digits, int decimals, std::string* out);
// The same for `scaled` units of 10^-decimals.
void AppendScaledDigits(long long scaled, int decimals, std::string* out);

class RowReader {
 public:
  // Reads rs, whose columns are `columns`; `deleted` adds each row's
  // deletion mark.
  RowReader(CDaoRecordset& rs, const std::vector<ColumnInfo>& columns, bool deleted);

  // Reads the rows from the current one on into batch (emptied first), up
  // to max_rows rows or about max_bytes of bytes, moving past each. The
  // caller holds neither lock. Values salvaged meanwhile go to the batch.
  void Fill(RowBatch& batch, std::size_t max_rows, std::size_t max_bytes);

 private:
  enum class ReadAs : std::uint8_t { kValue, kNumber, kDigits };
  struct Step {
    int first;  // first column of the step
    int count;  // a run of kValue / kNumber columns read with one call; 0 for one kDigits column
  };
  // Reads the current row and packs it as row `r` of batch.
  void ReadRow(RowBatch& batch, std::size_t r);
  void Pack(std::size_t c, const COleVariant& v, RowBatch& batch, PackedValue* out);
  static void PrefetchForWrite(const RowBatch& batch, std::size_t row, std::size_t max_rows);

  CDaoRecordset& rs_;
  std::vector<ColumnInfo> columns_;
  std::vector<ReadAs> read_as_;
  std::vector<Step> steps_;
  std::vector<int> indexes_;        // 0 .. columns-1, for GetFieldValues
  std::vector<COleVariant> scratch_;  // one row, reused
  bool deleted_;
};

}  // namespace trasdll_py
