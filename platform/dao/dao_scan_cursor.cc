/*
 * Each move asks the table for the nearest visible record from a start point, and Land changes the
 * current row only if one was found.
 */
#include "platform/dao/dao_scan_cursor.h"

namespace dao {

bool ScanCursor::First() {
  on_row_ = false;
  return Land(table_.SeekVisibleForward(0));
}

bool ScanCursor::Last() {
  on_row_ = false;
  // stored_ is unsigned, so for an empty table stored_ - 1 would wrap to 4294967295.
  return Land(stored_ > 0 ? table_.SeekVisibleBackward(stored_ - 1) : -1);
}

bool ScanCursor::Prev() {
  on_row_ = false;
  return Land(recno_ > 0 ? table_.SeekVisibleBackward(recno_ - 1) : -1);
}

std::int64_t ScanCursor::CountRows() {
  // Counting moves the reader but not recno_, so the next Row() has to seek back.
  on_row_ = false;
  std::int64_t n = 0;
  for (std::int64_t r = table_.SeekVisibleForward(0); r >= 0;
       r = table_.SeekVisibleForward(static_cast<std::uint32_t>(r) + 1)) {
    ++n;
  }
  return n;
}

}  // namespace dao
