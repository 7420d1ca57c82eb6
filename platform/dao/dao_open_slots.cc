/*
 * Lays out a slot table from the kept hashes alone, in entry order, without comparing values.
 */
#include "platform/dao/dao_open_slots.h"

namespace dao {

std::vector<std::uint32_t> SlotsOf(const std::vector<std::uint32_t>& hashes, std::size_t size) {
  std::vector<std::uint32_t> slots(size, 0);
  for (std::uint32_t k = 1; k <= hashes.size(); ++k) PlaceInSlots(&slots, hashes[k - 1], k);
  return slots;
}

}  // namespace dao
