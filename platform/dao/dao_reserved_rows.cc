/*
 * Caps the room reserved up front, so larger counts get 16,777,216 rows.
 */
#include "platform/dao/dao_reserved_rows.h"

#include <algorithm>

namespace dao {

std::size_t ReservedRows(std::uint32_t expected_rows) {
  return std::min<std::uint32_t>(expected_rows, std::uint32_t{1} << 24);
}

}  // namespace dao
