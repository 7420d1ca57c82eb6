/*
 * Remembers stored byte strings and the value id of each in an open-addressing hash table. The
 * caller computes Hash once and passes it to Find and, for new bytes, to Add. Add does not look
 * for duplicates itself, so Find comes first.
 */
#include "platform/dao/dao_stored_bytes.h"

#include <algorithm>
#include <cstring>

#include "platform/dao/dao_open_slots.h"

namespace dao {

std::uint32_t StoredBytes::Hash(std::string_view stored) {
  std::uint64_t h = stored.size();
  std::size_t i = 0;
  for (; i + 8 <= stored.size(); i += 8) {
    std::uint64_t word;
    std::memcpy(&word, stored.data() + i, 8);
    h = (h ^ word) * 0x9E3779B97F4A7C15ull;
    h ^= h >> 29;
  }
  if (i < stored.size()) {
    std::uint64_t word = 0;
    std::memcpy(&word, stored.data() + i, stored.size() - i);
    h = (h ^ word) * 0x9E3779B97F4A7C15ull;
  }
  h ^= h >> 32;
  h *= 0xD6E8FEB86659FD93ull;
  h ^= h >> 32;
  return static_cast<std::uint32_t>(h);
}

std::uint32_t StoredBytes::Find(std::string_view stored, std::uint32_t hash) const {
  if (slots_.empty()) return 0;
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
    // A slot holds an entry number counted from 1, so 0 marks a free slot and ends the search.
    const std::uint32_t k = slots_[i];
    if (k == 0) return 0;
    if (hashes_[k - 1] == hash && std::string_view(bytes_).substr(ends_[k - 1], ends_[k] - ends_[k - 1]) == stored) {
      return ids_[k - 1];
    }
  }
}

bool StoredBytes::Add(std::string_view stored, std::uint32_t hash, std::uint32_t id) {
  if (bytes_.size() + stored.size() > kMostBytes) return false;
  // Grows before the table would be more than half full, so that a probe meets a free slot: with
  // 64 slots, the 33rd entry doubles them. Sizes stay powers of two, as the mask in Find needs.
  if ((ids_.size() + 1) * 2 > slots_.size()) slots_ = SlotsOf(hashes_, std::max<std::size_t>(64, slots_.size() * 2));
  bytes_.append(stored);
  ends_.push_back(bytes_.size());
  ids_.push_back(id);
  hashes_.push_back(hash);
  PlaceInSlots(&slots_, hash, static_cast<std::uint32_t>(ids_.size()));
  return true;
}

void StoredBytes::Clear() {
  last_id_ = 0;
  std::string().swap(last_);
  std::string().swap(bytes_);
  // The leading 0 must stay: it is where entry 1 starts.
  std::vector<std::uint64_t>{0}.swap(ends_);
  std::vector<std::uint32_t>().swap(ids_);
  std::vector<std::uint32_t>().swap(hashes_);
  std::vector<std::uint32_t>().swap(slots_);
}

}  // namespace dao
