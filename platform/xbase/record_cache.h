// RecordCache: the records of a table file read through one block of whole
// records, so that a scan in either direction costs one read per block. A
// step to the record after the block (or before it) loads a large block that
// continues in that direction; a jump elsewhere reads just that record, so
// that random access does not read a large block per record.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/afx/file_system.h"

namespace xbase {

class RecordCache {
 public:
  // Sequential reads (the next or previous record) fill a large block; a
  // jump elsewhere reads just the one record, since a sorted recordset jumps
  // all over the file and a larger read would be thrown away at the next jump.
  static constexpr std::size_t kBlockBytes = 128 * 1024;
  static constexpr std::size_t kJumpBytes = 1;
  // ReadAhead reads records closer than this to the one before them with
  // it: a read costs more than the bytes between them.
  static constexpr std::size_t kAheadGapBytes = 8 * 1024;

  // Reads records of record_length bytes from data_offset of *file (not
  // owned; must outlive the cache); record_count of them are there.
  RecordCache(afx::fs::ReadableFile* file, std::uint64_t data_offset, std::size_t record_length,
              std::uint32_t record_count);
  ~RecordCache();
  RecordCache(const RecordCache&) = delete;
  RecordCache& operator=(const RecordCache&) = delete;

  // Reads records recnos[0 .. count) (distinct, each < record_count, in
  // any order) ahead: in file order, the near ones together in reads of up
  // to a block (a large read ahead on several threads at once), each into
  // slot k of the read-ahead records, where k is its place in recnos. Replaces what an earlier call read ahead. It never
  // fails: a record it cannot read (a failed or short read) is left out.
  // room (at least count) is how many records later calls may ask for: a
  // buffer too small for count is replaced by one of room records, so that
  // read-aheads that grow step by step allocate once. Memory: room records'
  // bytes (only what is read into is touched), and 4 bytes per record of the
  // file while a call asks for more than an eighth of them.
  void ReadAhead(const std::uint32_t* recnos, std::size_t count, std::size_t room = 0);
  // The record in slot k of the last ReadAhead (k < its count), valid until
  // the next ReadAhead; null when it was left out.
  const char* Ahead(std::size_t k) const {
    return ahead_read_[k] ? ahead_.get() + k * record_length_ : nullptr;
  }
  // Frees what the last ReadAhead read (its records are gone).
  void ReleaseAhead();

  // The bytes of record recno (< record_count), valid until the next Fetch
  // or ReadAhead; null when the read failed, with the reason in *error.
  const char* Fetch(std::uint32_t recno, std::string* error) {
    if (recno - first_ < count_ && recno >= first_) {
      return block_.data() + static_cast<std::size_t>(recno - first_) * record_length_;
    }
    return FetchBlock(recno, error);
  }

 private:
  const char* FetchBlock(std::uint32_t recno, std::string* error);
  bool Load(std::uint32_t first, std::uint32_t count, std::string* error);

  afx::fs::ReadableFile* file_;
  std::uint64_t data_offset_;
  std::size_t record_length_;
  std::uint32_t record_count_;
  std::uint32_t block_records_;  // records in a large block
  std::uint32_t jump_records_;   // records a jump reads (kJumpBytes: one)
  std::string block_;
  std::uint32_t first_ = 0;  // first record in block_
  std::uint32_t count_ = 0;  // records in block_
  // Puts ahead_order_ in file order (record number << 32 | slot).
  void OrderAhead(const std::uint32_t* recnos, std::size_t count);
  std::uint32_t AheadRecno(std::size_t i) const { return static_cast<std::uint32_t>(ahead_order_[i] >> 32); }
  // The reads of a read ahead of count records, in spans_: read s takes
  // ahead_order_[spans_[s] .. spans_[s + 1]), records near one another in
  // up to a block; the records past the file's end are in none.
  void PlanSpans(std::size_t count);
  // Makes reads [first_span, end_span) of the plan through *span, each
  // record that arrives whole into its slot.
  void ReadSpans(std::size_t first_span, std::size_t end_span, std::string* span);
  // A read ahead of at least this many reads shares them out among up to
  // kAheadThreads threads (fewer on fewer cores): the system's copy of the
  // file and the copy into the slots take as long as the rest of a walk.
  static constexpr std::size_t kSharedSpans = 64;
  static constexpr unsigned kAheadThreads = 8;
  static unsigned AheadThreads();

  struct FreeBytes {
    void operator()(char* p) const;
  };
  // Records read ahead: their bytes by slot (room for ahead_room_ records,
  // not cleared), whether each was read, and the slots in file order
  // (record number << 32 | slot).
  std::unique_ptr<char[], FreeBytes> ahead_;
  std::size_t ahead_room_ = 0;
  std::vector<char> ahead_read_;
  std::vector<std::uint64_t> ahead_order_;
  // For a read-ahead of many records: which records it asks for, a bit per
  // record, and the slot of each.
  std::vector<std::uint64_t> asked_;
  std::vector<std::uint32_t> slot_of_;
  std::vector<std::size_t> spans_;  // the plan of ReadAhead's reads
  std::string span_;                // one read of ReadAhead
};

}  // namespace xbase
