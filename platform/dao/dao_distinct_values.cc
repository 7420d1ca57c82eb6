#include "platform/dao/dao_distinct_values.h"

#include <algorithm>
#include <atomic>
#include <functional>
#include <stdexcept>

#include "platform/dao/dao_key_sort.h"
#include "platform/dao/dao_open_slots.h"
#include "platform/dao/dao_parallel_sort.h"
#include "platform/dao/dao_reserved_rows.h"
#include "platform/afx/threads.h"
#include "platform/dao/dao_uncleared.h"
#include "platform/dao/sql_collation.h"
#include "platform/xbase/field_decoders.h"
#include "platform/xbase/text_room.h"

namespace dao {
namespace {

// The most room reserved up front for a column's values, in bytes.
constexpr std::size_t kReservedArena = 256 * 1024 * 1024;

// After this many values a column whose values nearly all differ stops
// looking them up.
constexpr std::uint64_t kSampleCalls = 4096;

// Room to decode a text field into: a buffer of its own for the usual
// field (a string's room would be cleared first), then appended to a string.
class TextBuffer final : public xbase::TextRoom {
 public:
  char* Room(std::size_t capacity) override {
    if (capacity <= sizeof buffer_) return used_ = buffer_;
    large_.resize(capacity);
    return used_ = &large_[0];
  }
  // Appends the text decoded, `length` bytes, to *out.
  void AppendTo(std::size_t length, std::string* out) const {
    if (length > 0) out->append(used_, length);
  }
  std::string_view Text(std::size_t length) const { return std::string_view(used_, length); }

 private:
  char buffer_[3 * 254 + 8];
  std::string large_;
  char* used_ = buffer_;
};

}  // namespace

void DistinctValues::Sample() {
  if (dedupe_ && ++calls_ == kSampleCalls && size() >= kSampleCalls * 9 / 10) {
    // Nearly every value differs: looking them up costs more than keeping
    // the few repeats, which ranking then finds equal.
    dedupe_ = false;
    std::vector<std::uint32_t>().swap(slots_);
    std::vector<std::uint32_t>().swap(hashes_);
    DropStored();
    // Room for the values to come, at the size of those so far (address
    // space only, until they fill it), so that they are not copied as the
    // arena grows.
    const std::size_t rows = ReservedRows(expected_rows_);
    ends_.reserve(rows + 1);
    arena_.reserve(std::min<std::size_t>(arena_.size() / size() * rows * 5 / 4, kReservedArena));
  }
}

std::uint32_t DistinctValues::Id(xbase::ValueKind kind, const std::string& bytes) {
  const char mark = kind == xbase::ValueKind::kText ? kTextMark : kBinaryMark;
  Sample();
  if (!dedupe_) return Append(mark, bytes, 0);
  const std::uint32_t hash = static_cast<std::uint32_t>(std::hash<std::string_view>()(bytes)) ^ mark;
  if ((hashes_.size() + 1) * 2 > slots_.size()) Grow();
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
    const std::uint32_t id = slots_[i];
    if (id == 0) return slots_[i] = Append(mark, bytes, hash);
    if (hashes_[id - 1] == hash) {
      const std::string_view value = Value(id);
      if (value.size() == bytes.size() + 1 && value[0] == mark && value.substr(1) == bytes) return id;
    }
  }
}

std::uint32_t DistinctValues::IdOfStored(const xbase::Table& table, int field) {
  const std::string_view stored = table.RawField(field);
  if (const std::uint32_t last = stored_.Last(stored)) {
    // The bytes of the row before: its value, without a look-up.
    Sample();  // may stop the look-ups, and forget the row before
    return last;
  }
  const std::uint32_t hash = StoredBytes::Hash(stored);
  std::uint32_t id = stored_.Find(stored, hash);
  if (id != 0) {
    Sample();
  } else {
    std::string text;
    TextBuffer room;
    room.AppendTo(table.ReadText(field, &room), &text);
    id = Id(xbase::ValueKind::kText, text);
    if (!dedupe_ || !by_stored_) return id;
    if (!stored_.Add(stored, hash, id)) {
      // Too many distinct values to keep their stored bytes as well: they
      // are decoded and looked up by value from here on.
      DropStored();
      return id;
    }
  }
  if (by_stored_) stored_.SetLast(stored, id);
  return id;
}

std::uint32_t DistinctValues::IdOfText(const xbase::Table& table, int field) {
  if (dedupe_ && by_stored_) return IdOfStored(table, field);
  if (dedupe_) {
    TextBuffer room;
    const std::size_t length = table.ReadText(field, &room);
    std::string text;
    room.AppendTo(length, &text);
    return Id(xbase::ValueKind::kText, text);
  }
  // Every value kept, as it is stored: the column's values come from one
  // field of one table.
  if (text_table_ == nullptr) {
    text_table_ = &table;
    text_field_ = field;
    stored_after_ = size();
  } else if (text_table_ != &table || text_field_ != field) {
    throw std::logic_error("DistinctValues: texts of two fields in one column");
  }
  arena_.append(xbase::TrimmedText(table.RawField(field)));
  ends_.push_back(arena_.size());
  return size();
}

void DistinctValues::DropStored() {
  by_stored_ = false;
  stored_.Clear();
}

std::uint32_t DistinctValues::Append(char mark, const std::string& bytes, std::uint32_t hash) {
  if (text_table_ != nullptr) throw std::logic_error("DistinctValues: a value after the stored texts");
  arena_.push_back(mark);
  arena_.append(bytes);
  ends_.push_back(arena_.size());
  if (dedupe_) hashes_.push_back(hash);
  return size();
}

void DistinctValues::AppendKey(std::uint32_t id, std::string* out) const {
  // Texts before binary values, each kind in its own order.
  const std::string_view value = Value(id);
  if (text_table_ != nullptr && id > stored_after_) {
    TextBuffer room;
    const std::size_t length = text_table_->DecodeStoredText(text_field_, value, &room);
    out->push_back(kTextMark);
    sql::AppendSortKey(room.Text(length), out);
    return;
  }
  out->push_back(value[0]);
  if (value[0] == kTextMark) {
    sql::AppendSortKey(value.substr(1), out);
  } else {
    out->append(value.substr(1));
  }
}

void DistinctValues::Reserve(std::uint32_t values) {
  expected_rows_ = values;
  // At most half full, for no more values up front than the sample that
  // decides whether they are looked up at all.
  std::size_t slots = 64;
  while (slots < 2 * static_cast<std::size_t>(std::min<std::uint64_t>(values, kSampleCalls))) slots *= 2;
  if (slots > slots_.size()) slots_ = SlotsOf(hashes_, slots);
}

void DistinctValues::Grow() { slots_ = SlotsOf(hashes_, std::max<std::size_t>(64, slots_.size() * 2)); }

std::vector<std::uint32_t> DistinctValues::Ranks() {
  const std::uint32_t count = size();
  std::vector<std::uint32_t>().swap(slots_);
  std::vector<std::uint32_t>().swap(hashes_);
  DropStored();
  dedupe_ = false;
  // The first bytes of each value's key and the next, built on several
  // threads, a block of values at a time; each entry is loaded whole on the
  // thread that loads it.
  KeyEntries entries(count);
  std::vector<KeyPart, Uncleared<KeyPart>> second(count);
  constexpr std::uint32_t kBlock = 4096;
  std::atomic<std::uint32_t> next_block{0};
  afx::OnThreads(SortThreads(count), [&](unsigned) {
    std::string key;
    for (std::uint32_t first = next_block++ * kBlock; first < count; first = next_block++ * kBlock) {
      for (std::uint32_t id = first + 1; id <= std::min(count, first + kBlock); ++id) {
        key.clear();
        AppendKey(id, &key);
        entries[id - 1].id = id;
        entries[id - 1].Load(key, 0);
        second[id - 1].Load(key, kKeyStep);
      }
    }
  });
  SortKeyEntries(
      &entries, [&second](std::uint32_t id) -> const KeyPart& { return second[id - 1]; },
      [this](std::uint32_t id, std::string* out) { AppendKey(id, out); },
      [this](std::uint32_t id, int what) -> const void* {
        return what == 0 ? static_cast<const void*>(&ends_[id - 1]) : arena_.data() + ends_[id - 1];
      });
  std::vector<KeyPart, Uncleared<KeyPart>>().swap(second);
  std::vector<std::uint32_t> rank(static_cast<std::size_t>(count) + 1, 0);
  std::uint32_t r = 0;
  for (const KeyEntry& e : entries) rank[e.id] = e.same ? r : ++r;
  std::string().swap(arena_);
  std::vector<std::uint64_t>{0}.swap(ends_);
  return rank;
}

}  // namespace dao
