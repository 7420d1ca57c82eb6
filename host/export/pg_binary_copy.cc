/*
 * Builds a binary COPY stream in one growing buffer: each call reserves its full size with Grow,
 * then fills it through Put16 and Put32, whose returned position feeds the next write. A position
 * holds only until the next Grow, which may move the storage. Callers write Header, then for each
 * row BeginRow and exactly as many values as it announced, and finally Trailer. PgDaysOfSerial
 * turns date serials into the day counts that Date takes.
 */
#include "host/export/pg_binary_copy.h"

#include <cmath>
#include <cstring>

#include "host/export/decimal_text.h"

namespace tras_host {
namespace {

constexpr char kSignature[] = "PGCOPY\n\377\r\n";  // and its terminating zero: 11 bytes
constexpr std::uint16_t kNumericNegative = 0x4000;
// Day serials of 0100-01-01 and 9999-12-31, and of 2000-01-01.
constexpr double kFirstSerial = -657434;
constexpr double kLastSerial = 2958465;
constexpr double kSerial2000 = 36526;


}  // namespace

void PgBinaryCopy::Header() {
  char* at = Grow(sizeof kSignature + 8);
  std::memcpy(at, kSignature, sizeof kSignature);
  Put32(Put32(at + sizeof kSignature, 0), 0);
}

void PgBinaryCopy::BeginRow(int fields) { Put16(Grow(2), static_cast<std::uint16_t>(fields)); }

void PgBinaryCopy::Null() { Put32(Grow(4), 0xFFFFFFFFu); }

void PgBinaryCopy::Bytes(std::string_view bytes) {
  char* at = Put32(Grow(4 + bytes.size()), static_cast<std::uint32_t>(bytes.size()));
  // An empty value still has its length 0, which keeps it apart from NULL; the copy is skipped
  // because an empty view may hold a null pointer.
  if (!bytes.empty()) std::memcpy(at, bytes.data(), bytes.size());
}

void PgBinaryCopy::Length(std::size_t size) { Put32(Grow(4), static_cast<std::uint32_t>(size)); }

void PgBinaryCopy::Int64(std::int64_t value) {
  auto u = static_cast<std::uint64_t>(value);
  Put32(Put32(Put32(Grow(12), 8), static_cast<std::uint32_t>(u >> 32)), static_cast<std::uint32_t>(u));
}

void PgBinaryCopy::Bool(bool value) {
  char* at = Put32(Grow(5), 1);
  *at = value ? 1 : 0;
}

void PgBinaryCopy::Date(std::int32_t days) { Put32(Put32(Grow(8), 4), static_cast<std::uint32_t>(days)); }

bool PgBinaryCopy::Numeric(std::string_view text) {
  DecimalParts parts;
  if (!SplitDecimal(text, &parts)) return false;
  bool negative = parts.negative;
  const std::string_view int_part = parts.integer;
  const std::string_view frac_part = parts.fraction;
  // Base-10000 digits aligned on the point: the integer part padded on the
  // left, the fraction on the right, to whole groups of four.
  // A numeric's base-10000 digits: at most one per four decimal digits, and
  // one more on each side for the padding.
  if (int_part.size() + frac_part.size() > 4 * 1000) return false;
  std::uint16_t groups[1002];
  std::size_t count = 0;
  // Zeros missing on the left of the integer part: 5 digits give lead 3 and two groups, so 12345
  // becomes 0001 2345.
  std::size_t lead = (4 - int_part.size() % 4) % 4;
  int int_groups = static_cast<int>((int_part.size() + lead) / 4);
  std::uint16_t group = 0;
  std::size_t filled = lead;
  auto add = [&](char c) {
    group = static_cast<std::uint16_t>(group * 10 + (c - '0'));
    if (++filled == 4) {
      groups[count++] = group;
      group = 0;
      filled = 0;
    }
  };
  for (char c : int_part) add(c);
  for (char c : frac_part) add(c);
  while (filled != 0) add('0');
  // Zero groups at both ends are dropped, and each one dropped in front lowers the weight: 0.00012
  // has the groups 0001 2000, weight -1 and display scale 5.
  int weight = int_groups - 1;
  std::size_t first = 0;
  while (first < count && groups[first] == 0) ++first, --weight;
  std::size_t last = count;
  while (last > first && groups[last - 1] == 0) --last;
  std::size_t n = last - first;
  // Zero has no groups and no sign, but keeps its scale: -0.00 is sent as 0.00.
  if (n == 0) weight = 0, negative = false;
  char* at = Put32(Grow(12 + 2 * n), static_cast<std::uint32_t>(8 + 2 * n));
  at = Put16(at, static_cast<std::uint16_t>(n));
  at = Put16(at, static_cast<std::uint16_t>(static_cast<std::int16_t>(weight)));
  at = Put16(at, negative ? kNumericNegative : 0);
  at = Put16(at, static_cast<std::uint16_t>(frac_part.size()));
  for (std::size_t g = first; g < last; ++g) at = Put16(at, groups[g]);
  return true;
}

void PgBinaryCopy::Trailer() { Put16(Grow(2), 0xFFFF); }

bool PgDaysOfSerial(double serial, std::int32_t* days) {
  // The range test also keeps the cast below within 32 bits; serial 36525 gives -1, the day before
  // 2000-01-01.
  if (!std::isfinite(serial) || serial < kFirstSerial || serial > kLastSerial || serial != std::floor(serial)) {
    return false;
  }
  *days = static_cast<std::int32_t>(serial - kSerial2000);
  return true;
}

}  // namespace tras_host
