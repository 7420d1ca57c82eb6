// The open-addressed tables of values seen that the sort keys look values
// up in: a slot holds an entry's number (1-based) or 0 when free, and an
// entry sits at the first free slot from its hash on. The entries' hashes
// are kept beside them, so that the slots can be laid out again larger.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace dao {

// Places entry k of that hash in *slots (a power of two of them, not all
// taken).
inline void PlaceInSlots(std::vector<std::uint32_t>* slots, std::uint32_t hash, std::uint32_t k) {
  const std::size_t mask = slots->size() - 1;
  std::size_t i = hash & mask;
  while ((*slots)[i] != 0) i = (i + 1) & mask;
  (*slots)[i] = k;
}

// Slots, `size` of them (a power of two, more than hashes.size()), holding
// entries 1 .. hashes.size() of those hashes.
std::vector<std::uint32_t> SlotsOf(const std::vector<std::uint32_t>& hashes, std::size_t size);

}  // namespace dao
