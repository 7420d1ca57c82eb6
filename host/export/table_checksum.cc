/*
 * Feeds the buffered bytes and the large values held by reference to SHA-256 in stream order.
 */
#include "host/export/table_checksum.h"

#include <algorithm>

namespace tras_host {

TableChecksum::TableChecksum() : hash_(std::make_unique<Sha256>()), pending_(kChunk + 4096) {}

TableChecksum::~TableChecksum() = default;

void TableChecksum::Flush() {
  std::size_t from = 0;
  // With 10 bytes pending and a value held at 5, this hashes bytes 0-4, then the value; the rest
  // follows below.
  for (const Held& h : held_) {
    hash_->Update(pending_.data() + from, h.at - from);
    hash_->Update(h.bytes.data(), h.bytes.size());
    from = h.at;
  }
  hash_->Update(pending_.data() + from, used_ - from);
  used_ = 0;
  held_.clear();
}

void TableChecksum::Grow(std::size_t more) { pending_.resize(std::max(2 * pending_.size(), used_ + more)); }

std::string TableChecksum::Finish() {
  Flush();
  return "sha256:" + hash_->HexDigest();
}

}  // namespace tras_host
