#include "platform/dao/dao_scan_cursor.h"

namespace dao {

bool ScanCursor::Land(std::int64_t r) {
  if (r < 0) return false;
  recno_ = static_cast<std::uint32_t>(r);
  on_row_ = true;
  return true;
}

bool ScanCursor::First() {
  on_row_ = false;
  return Land(table_.SeekVisibleForward(0));
}

bool ScanCursor::Last() {
  on_row_ = false;
  const std::uint32_t stored = table_.stored_record_count();
  return Land(stored > 0 ? table_.SeekVisibleBackward(stored - 1) : -1);
}

bool ScanCursor::Next() {
  on_row_ = false;
  const std::uint32_t start = recno_ + 1;
  return Land(start < table_.stored_record_count() ? table_.SeekVisibleForward(start) : -1);
}

bool ScanCursor::Prev() {
  on_row_ = false;
  return Land(recno_ > 0 ? table_.SeekVisibleBackward(recno_ - 1) : -1);
}

std::int64_t ScanCursor::CountRows() {
  on_row_ = false;
  std::int64_t n = 0;
  for (std::int64_t r = table_.SeekVisibleForward(0); r >= 0;
       r = table_.SeekVisibleForward(static_cast<std::uint32_t>(r) + 1)) {
    ++n;
  }
  return n;
}

}  // namespace dao
