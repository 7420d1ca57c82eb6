// The distinct stored bytes of a text field met so far, up to a bound, each
// with the id of its value, and the stored bytes of the row before: a text
// field's value depends on its stored bytes alone, so that a repeat of them
// is a repeat of the value, found without decoding it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace dao {

class StoredBytes {
 public:
  // The most stored bytes kept, in all.
  static constexpr std::size_t kMostBytes = 4 * 1024 * 1024;

  // A hash of a field's stored bytes, eight at a time.
  static std::uint32_t Hash(std::string_view stored);

  // The id of stored bytes kept before (hash being theirs), 0 when new.
  std::uint32_t Find(std::string_view stored, std::uint32_t hash) const;
  // Keeps new stored bytes with the id of their value; false (keeping
  // nothing) when they would pass kMostBytes.
  bool Add(std::string_view stored, std::uint32_t hash, std::uint32_t id);

  // The id of the row before, when its stored bytes were these; else 0.
  std::uint32_t Last(std::string_view stored) const { return last_id_ != 0 && stored == last_ ? last_id_ : 0; }
  void SetLast(std::string_view stored, std::uint32_t id) {
    last_.assign(stored);
    last_id_ = id;
  }

  // Forgets everything, its memory freed.
  void Clear();

 private:
  std::string bytes_;                       // the stored bytes, one after another
  std::vector<std::uint64_t> ends_{0};      // ends_[k]: where entry k ends in bytes_
  std::vector<std::uint32_t> ids_;          // per entry - 1: the id of its value
  std::vector<std::uint32_t> hashes_;       // per entry - 1
  std::vector<std::uint32_t> slots_;        // open addressing (platform/dao/dao_open_slots.h)
  std::string last_;                        // the stored bytes of the row before, when last_id_ != 0
  std::uint32_t last_id_ = 0;
};

}  // namespace dao
