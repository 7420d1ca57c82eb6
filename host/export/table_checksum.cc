#include "host/export/table_checksum.h"

namespace tras_host {

TableChecksum::TableChecksum() : hash_(std::make_unique<Sha256>()) { pending_.reserve(kChunk + 4096); }

TableChecksum::~TableChecksum() = default;

void TableChecksum::Flush() {
  hash_->Update(pending_.data(), pending_.size());
  pending_.clear();
}

std::string TableChecksum::Finish() {
  Flush();
  return "sha256:" + hash_->HexDigest();
}

}  // namespace tras_host
