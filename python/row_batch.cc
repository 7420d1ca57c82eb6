#include "python/row_batch.h"

#include <cmath>
#include <cstring>

#include "platform/afx/exception.h"
#include "platform/dao/dao_recordset.h"
#include "python/salvage_sink.h"

namespace trasdll_py {
namespace {

constexpr int kExactDoubleDigits = 15;
constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

bool IsNumber(char type) { return type == 'N' || type == 'F'; }

// Room past max_bytes for the row that crosses it, beyond which the arena
// grows as it must (a row of large memos).
constexpr std::size_t kRoomPerRow = 64 << 10;
// How far ahead the storage of a batch is asked for (PrefetchForWrite).
constexpr std::size_t kPrefetchRows = 8;
constexpr std::size_t kPrefetchBytes = 512;

}  // namespace

std::uint32_t TextHash(std::string_view text) {
  const char* p = text.data();
  const std::size_t n = text.size();
  const auto mix = [](std::uint64_t h, std::uint64_t word) {
    h = (h ^ word) * 0xFF51AFD7ED558CCDULL;
    return h ^ (h >> 29);
  };
  const auto load64 = [](const char* at) {
    std::uint64_t word;
    std::memcpy(&word, at, 8);
    return word;
  };
  const auto load32 = [](const char* at) {
    std::uint32_t word;
    std::memcpy(&word, at, 4);
    return static_cast<std::uint64_t>(word);
  };
  std::uint64_t h = 0x9E3779B97F4A7C15ULL ^ n;
  if (n >= 8) {
    std::size_t i = 0;
    for (; i + 8 < n; i += 8) h = mix(h, load64(p + i));
    h = mix(h, load64(p + n - 8));  // the last word, overlapping the one before
  } else if (n >= 4) {
    h = mix(h, load32(p) | (load32(p + n - 4) << 32));
  } else if (n > 0) {
    const auto byte = [&](std::size_t at) { return static_cast<std::uint64_t>(static_cast<unsigned char>(p[at])); };
    h = mix(h, byte(0) | (byte(n / 2) << 8) | (byte(n - 1) << 16));
  }
  return static_cast<std::uint32_t>(h ^ (h >> 32));
}

bool ExactDouble(double d, int length, int decimals, long long* scaled) {
  if (length > kExactDoubleDigits || decimals < 0 || decimals > kExactDoubleDigits || !std::isfinite(d)) return false;
  const double power = kPowersOfTen[decimals];
  const double units = std::nearbyint(d * power);
  if (std::fabs(units) >= kPowersOfTen[kExactDoubleDigits]) return false;
  if (units / power != d) return false;
  *scaled = static_cast<long long>(units);
  return true;
}

void AppendScaledDigits(std::string_view digits, int decimals, std::string* out) {
  out->append(digits);
  const std::size_t point = digits.find('.');
  const int have = point == std::string_view::npos ? 0 : static_cast<int>(digits.size() - point - 1);
  if (have >= decimals) return;
  if (point == std::string_view::npos) *out += '.';
  out->append(static_cast<std::size_t>(decimals - have), '0');
}

void AppendScaledDigits(long long scaled, int decimals, std::string* out) {
  const bool negative = scaled < 0;
  unsigned long long units =
      negative ? 0ULL - static_cast<unsigned long long>(scaled) : static_cast<unsigned long long>(scaled);
  // The length first, then the digits straight into their place.
  std::size_t digits = 1;
  for (unsigned long long rest = units / 10; rest != 0; rest /= 10) ++digits;
  const auto places = static_cast<std::size_t>(decimals);
  const std::size_t whole = digits > places ? digits - places : 1;  // "0.05" has one
  const std::size_t length = (negative ? 1 : 0) + whole + (places > 0 ? 1 + places : 0);
  const std::size_t at = out->size();
  out->resize(at + length);
  char* const first = &(*out)[at];
  char* p = first + length;
  for (int i = 0; i < decimals; ++i) {
    *--p = static_cast<char>('0' + units % 10);
    units /= 10;
  }
  if (decimals > 0) *--p = '.';
  do {
    *--p = static_cast<char>('0' + units % 10);
    units /= 10;
  } while (p > first + (negative ? 1 : 0));
  if (negative) *first = '-';
}

void RowBatch::Clear() {
  rows = 0;
  arena.clear();
  deleted.clear();
  salvaged.clear();
  end = false;
  failed = false;
  failure = EngineFailure();
}

RowReader::RowReader(CDaoRecordset& rs, const std::vector<ColumnInfo>& columns, bool deleted)
    : rs_(rs), columns_(columns), scratch_(columns.size()), deleted_(deleted) {
  for (std::size_t i = 0; i < columns_.size(); ++i) {
    const ColumnInfo& c = columns_[i];
    indexes_.push_back(static_cast<int>(i));
    if (!IsNumber(c.type)) {
      read_as_.push_back(ReadAs::kValue);
    } else {
      read_as_.push_back(c.length <= kExactDoubleDigits ? ReadAs::kNumber : ReadAs::kDigits);
    }
  }
  for (std::size_t i = 0; i < columns_.size();) {
    Step step{static_cast<int>(i), 0};
    while (i < columns_.size() && read_as_[i] != ReadAs::kDigits) {
      ++step.count;
      ++i;
    }
    if (step.count == 0) ++i;  // one column of digits
    steps_.push_back(step);
  }
}

void RowReader::Pack(std::size_t c, const COleVariant& v, RowBatch& batch, PackedValue* out) {
  const ColumnInfo& column = columns_[c];
  const auto bytes = [&](PackedValue::Kind kind, std::string_view data) {
    out->kind = kind;
    out->offset = batch.arena.size();
    out->length = static_cast<std::uint32_t>(data.size());
    batch.arena.append(data);
  };
  switch (v.vt) {
    case VT_BOOL: out->kind = v.boolVal != VARIANT_FALSE ? PackedValue::kTrue : PackedValue::kFalse; return;
    case VT_DATE:
      out->kind = PackedValue::kDate;
      out->integer = static_cast<std::int64_t>(std::floor(v.date));
      return;
    case VT_BSTR:
      if (IsNumber(column.type)) {
        // The digits the field stores.
        if (column.decimals == 0 && v.TextView().find('.') == std::string_view::npos) {
          bytes(PackedValue::kDigits, v.TextView());
          return;
        }
        out->kind = PackedValue::kDigits;
        out->offset = batch.arena.size();
        AppendScaledDigits(v.TextView(), column.decimals, &batch.arena);
        out->length = static_cast<std::uint32_t>(batch.arena.size() - out->offset);
        return;
      }
      bytes(PackedValue::kText, v.TextView());
      if (column.type == 'C') out->hash = TextHash(v.TextView());
      return;
    case VT_R8: {
      // The reader keeps a double only where it is the stored value.
      long long scaled = 0;
      ExactDouble(v.dblVal, column.length, column.decimals, &scaled);
      if (column.decimals == 0) {
        out->kind = PackedValue::kInteger;
        out->integer = scaled;
        return;
      }
      out->kind = PackedValue::kDigits;
      out->offset = batch.arena.size();
      AppendScaledDigits(scaled, column.decimals, &batch.arena);
      out->length = static_cast<std::uint32_t>(batch.arena.size() - out->offset);
      return;
    }
    default:
      if (v.vt == (VT_ARRAY | VT_UI1)) {
        bytes(PackedValue::kBinary, v.BinaryView());
        return;
      }
      out->kind = PackedValue::kNull;  // VT_NULL; no field gives another kind
      return;
  }
}

void RowReader::ReadRow(RowBatch& batch, std::size_t r) {
  COleVariant* row = scratch_.data();
  for (const Step& step : steps_) {
    if (step.count == 0) {
      rs_.GetFieldDigits(step.first, row[step.first]);
      continue;
    }
    rs_.GetFieldValues(indexes_.data() + step.first, step.count, row + step.first);
    for (int i = step.first; i < step.first + step.count; ++i) {
      if (read_as_[static_cast<std::size_t>(i)] != ReadAs::kNumber || row[i].vt != VT_R8) continue;
      const ColumnInfo& c = columns_[static_cast<std::size_t>(i)];
      long long scaled = 0;
      if (!ExactDouble(row[i].dblVal, c.length, c.decimals, &scaled)) rs_.GetFieldDigits(i, row[i]);
    }
  }
  PackedValue* out = batch.values.data() + r * batch.columns;
  for (std::size_t c = 0; c < columns_.size(); ++c) Pack(c, row[c], batch, out + c);
}

// The batch's storage was last read by the thread that makes the Python
// objects, on another core: its lines are asked for ahead of the writes, so
// that taking them over overlaps the reads of the rows before.
void RowReader::PrefetchForWrite(const RowBatch& batch, std::size_t row, std::size_t max_rows) {
  if (row < max_rows) {
    const char* values = reinterpret_cast<const char*>(batch.values.data() + row * batch.columns);
    for (std::size_t b = 0; b < batch.columns * sizeof(PackedValue); b += 64) __builtin_prefetch(values + b, 1);
  }
  const std::size_t ahead = batch.arena.size() + kPrefetchBytes;
  if (ahead + 64 <= batch.arena.capacity()) __builtin_prefetch(batch.arena.data() + ahead, 1);
}

void RowReader::Fill(RowBatch& batch, std::size_t max_rows, std::size_t max_bytes) {
  batch.Clear();
  batch.columns = columns_.size();
  if (batch.values.size() < max_rows * batch.columns) batch.values.resize(max_rows * batch.columns);
  // Room for the bytes at once (only what is written is touched): the
  // arena never grows by copies while a batch is read.
  if (batch.arena.capacity() < max_bytes + kRoomPerRow) batch.arena.reserve(max_bytes + kRoomPerRow);
  ScopedSalvageSink sink(&batch.salvaged);
  try {
    while (batch.rows < max_rows && batch.arena.size() < max_bytes) {
      if (rs_.IsEOF()) break;
      const std::size_t arena_before = batch.arena.size();
      PrefetchForWrite(batch, batch.rows + kPrefetchRows, max_rows);
      try {
        ReadRow(batch, batch.rows);
        if (deleted_) batch.deleted.push_back(rs_.IsRecordDeleted() ? 1 : 0);
      } catch (CException*) {
        batch.arena.resize(arena_before);  // the row's bytes go with it
        throw;
      }
      ++batch.rows;
      rs_.MoveNext();
    }
    batch.end = rs_.IsEOF();
  } catch (CException* e) {
    // A failure within a row leaves it out; one of the move past a row (a
    // table cut short) comes after it.
    batch.failed = true;
    batch.end = true;
    batch.failure = FailureOf(e);
  }
}

}  // namespace trasdll_py
