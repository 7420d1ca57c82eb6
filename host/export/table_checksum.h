// TableChecksum: the checksum of what an export wrote into one table, the
// same for the same data whether the target is SQLite or PostgreSQL, so that
// two exports can be compared by their tras_tables rows without reading
// them. It is "sha256:" followed by the lower-case hexadecimal SHA-256 of
// the table's canonical stream:
//
//   the columns, in order:            'C' LEN NAME
//   then every row, in the order written (rising _recno), every column in
//   order:                            TAG LEN BYTES
//
// LEN is the byte count of what follows, 4 bytes little-endian. TAG and
// BYTES by the column's kind (export_column.h), whatever the target:
//
//   any column, NULL                  'N', no bytes
//   text, memo                        'T', the UTF-8 text ("" for a blank C field)
//   binary (G, P)                     'B', the bytes
//   integer, decimal                  'D', the number in canonical decimal text:
//                                     "-" for a negative, the integer digits
//                                     without leading zeros ("0" for none),
//                                     and only when a fraction is left after
//                                     its trailing zeros, "." and its digits
//                                     ("-4520.5", "0.125", "12"; zero is "0")
//   date                              'A', YYYY-MM-DD
//   logical                           'L', "1" or "0"
//
// A reader can rebuild it from either target: SQLite's REAL holds up to 15
// digits, whose shortest decimal text gives the canonical one, and
// PostgreSQL's numeric prints the same digits with the declared decimals.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/export/sha256.h"

namespace tras_host {

class TableChecksum {
 public:
  TableChecksum();
  ~TableChecksum();
  TableChecksum(const TableChecksum&) = delete;
  TableChecksum& operator=(const TableChecksum&) = delete;

  // One value (or column name) of the stream. A value of kChunk bytes or
  // more is not copied: it is hashed where it is when its row ends, so its
  // bytes must stay until EndRow (a memo of hundreds of megabytes is not
  // held twice).
  void Add(char tag, std::string_view bytes) {
    const std::size_t n = bytes.size();
    const std::size_t copied = n < kChunk ? n : 0;
    if (pending_.size() - used_ < 5 + copied) Grow(5 + copied);
    char* p = pending_.data() + used_;
    p[0] = tag;
    p[1] = static_cast<char>(n);
    p[2] = static_cast<char>(n >> 8);
    p[3] = static_cast<char>(n >> 16);
    p[4] = static_cast<char>(n >> 24);
    used_ += 5;
    if (copied > 0) {
      std::memcpy(p + 5, bytes.data(), copied);
      used_ += copied;
    } else if (n > 0) {
      held_.push_back({used_, bytes});
    }
  }
  // Where the current row began, and forgetting what was added since: a
  // row that is not written leaves nothing in the stream.
  std::size_t Mark() const { return used_; }
  void Forget(std::size_t mark) {
    used_ = mark;
    while (!held_.empty() && held_.back().at >= mark) held_.pop_back();
  }
  // Passes the rows added so far on to the hash (between rows).
  void EndRow() {
    if (used_ >= kChunk || !held_.empty()) Flush();
  }
  // "sha256:<64 hex digits>" of everything added; call once.
  std::string Finish();

  static constexpr std::size_t kChunk = 1 << 16;

 private:
  void Flush();
  // Room for `more` bytes after the used ones (a row's values stay
  // together until the row ends).
  void Grow(std::size_t more);

  // A large value of the current row, hashed after the pending bytes
  // before `at`.
  struct Held {
    std::size_t at;
    std::string_view bytes;
  };

  std::unique_ptr<Sha256> hash_;
  std::vector<char> pending_;  // used_ bytes of it, not hashed yet
  std::size_t used_ = 0;
  std::vector<Held> held_;
};

}  // namespace tras_host
