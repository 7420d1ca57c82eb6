#include "platform/xbase/memo_file.h"

#include <algorithm>
#include <cstring>

#include "platform/xbase/byte_view.h"

namespace xbase {

namespace {

// FPT header (FoxPro), numbers big-endian:
//
// OFFSET SIZE DESCRIPTION
//      0    4 next free block
//      4    2 unused
//      6    2 block size in bytes
//      8  504 unused
//
// FPT memo block, at block number * block size (never inside the header):
//
// OFFSET SIZE DESCRIPTION
//      0    4 type: 0 picture, 1 text, 2 object
//      4    4 length of the data in bytes
//      8    n data
constexpr std::size_t kFptHeaderSize = 512;
constexpr std::size_t kFptBlockSizeOffset = 6;
constexpr std::size_t kFptBlockTypeOffset = 0;
constexpr std::size_t kFptBlockLengthOffset = 4;
constexpr std::size_t kFptBlockHeaderSize = 8;
constexpr std::uint32_t kFptTextType = 1;

// DBT header, dBase III and IV (little-endian):
//
// OFFSET SIZE DESCRIPTION
//      0    4 next free block
//      4   16 unused (dBase IV: the table's name at 8)
//     20    2 dBase IV: block size in bytes, 0 meaning 512
//     22  490 unused
//
// dBase III memo: 512-byte blocks; the text runs from the block's start to
// the first 0x1A (two are written) or to the end of the file.
//
// dBase IV memo block:
//
// OFFSET SIZE DESCRIPTION
//      0    4 FF FF 08 00
//      4    4 length in bytes, these 8 included
//      8    n data
constexpr std::uint32_t kDbtDefaultBlockSize = 512;
constexpr std::size_t kDbt4BlockSizeOffset = 20;
constexpr std::size_t kDbt4BlockLengthOffset = 4;
constexpr std::size_t kDbt4BlockHeaderSize = 8;
constexpr char kDbt4Mark[4] = {'\xFF', '\xFF', '\x08', '\x00'};
constexpr char kDbt3End = '\x1A';

// "256 MB" for a whole number of megabytes, else the bytes.
std::string SizeText(std::uint64_t bytes) {
  if (bytes % (1u << 20) == 0) return std::to_string(bytes >> 20) + " MB";
  return std::to_string(bytes) + " bytes";
}

}  // namespace

MemoFile::MemoFile(std::unique_ptr<afx::fs::ReadableFile> file, MemoKind kind, std::string path,
                   const std::string& table_path, std::uint64_t max_bytes)
    : file_(std::move(file)), kind_(kind), path_(std::move(path)), size_(file_->Size()), max_bytes_(max_bytes) {
  const ErrorSite site{table_path};
  const std::string memo = "memo file \"" + path_ + "\"";
  if (kind_ == MemoKind::kDbt3) return;  // fixed 512-byte blocks; the header says nothing more
  std::size_t wanted = kind_ == MemoKind::kFpt ? kFptBlockSizeOffset + 2 : kDbt4BlockSizeOffset + 2;
  if (size_ < wanted) {
    Raise(ErrorKind::kDamagedHeader, site,
          memo + " is cut short inside its header (" + std::to_string(size_) + " bytes)");
  }
  char raw[kDbt4BlockSizeOffset + 2];
  ReadExactly(0, wanted, raw, site);
  ByteView header(raw, wanted);
  std::uint16_t block_size = 0;
  if (kind_ == MemoKind::kFpt) {
    header.U16Be(kFptBlockSizeOffset, &block_size);
    if (block_size == 0) {
      Raise(ErrorKind::kDamagedHeader, site, memo + " declares a block size of 0");
    }
    block_size_ = block_size;
  } else {
    header.U16Le(kDbt4BlockSizeOffset, &block_size);
    block_size_ = block_size == 0 ? kDbtDefaultBlockSize : block_size;
  }
}

void MemoFile::RaiseBadPointer(const ErrorSite& site, std::uint64_t block,
                               const std::string& what) const {
  Raise(ErrorKind::kBadMemoPointer, site,
        "points to block " + std::to_string(block) + " of memo file \"" + path_ + "\" (" +
            std::to_string(size_) + " bytes), " + what);
}

void MemoFile::RaiseTooLarge(const ErrorSite& site, std::uint64_t block, const std::string& what) const {
  Raise(ErrorKind::kMemoTooLarge, site,
        "points to block " + std::to_string(block) + " of memo file \"" + path_ + "\" (" +
            std::to_string(size_) + " bytes), " + what);
}

bool MemoFile::Read(std::uint64_t block, const ErrorSite& site, std::string* out) {
  std::uint64_t offset = block * block_size_;
  if (offset >= size_) RaiseBadPointer(site, block, "which lies past its end");
  switch (kind_) {
    case MemoKind::kFpt:
      return ReadFpt(offset, block, site, out);
    case MemoKind::kDbt3:
      ReadDbt3(offset, block, site, out);
      return true;
    case MemoKind::kDbt4:
    default:
      ReadDbt4(offset, block, site, out);
      return true;
  }
}

bool MemoFile::ReadPrefix(std::uint64_t block, std::size_t max_bytes, const ErrorSite& site, std::string* out) {
  struct Limit {
    std::size_t& limit;
    ~Limit() { limit = static_cast<std::size_t>(-1); }
  } reset{limit_};
  limit_ = max_bytes;
  return Read(block, site, out);
}

bool MemoFile::ReadFpt(std::uint64_t offset, std::uint64_t block, const ErrorSite& site,
                       std::string* out) {
  if (offset < kFptHeaderSize) RaiseBadPointer(site, block, "which lies inside its header");
  char raw[kFptBlockHeaderSize];
  ReadBlockHeader(offset, block, site, raw, sizeof raw);
  ByteView head(raw, sizeof raw);
  std::uint32_t type = 0, length = 0;
  head.U32Be(kFptBlockTypeOffset, &type);
  head.U32Be(kFptBlockLengthOffset, &length);
  ReadBlockData(offset + kFptBlockHeaderSize, length, length, block, site, out);
  return type == kFptTextType;
}

void MemoFile::ReadDbt3(std::uint64_t offset, std::uint64_t block, const ErrorSite& site, std::string* out) {
  out->clear();
  std::uint64_t at = offset;
  while (at < size_ && out->size() < limit_) {
    std::string_view held = WindowAt(at, site);
    const std::size_t end = held.find(kDbt3End);
    const std::size_t take = end == std::string_view::npos ? held.size() : end;
    if (out->size() + take > max_bytes_ && limit_ == static_cast<std::size_t>(-1)) {
      out->clear();
      RaiseTooLarge(site, block, "whose text runs on past " + SizeText(max_bytes_) +
                                     ", the most a memo may hold, without its end mark");
    }
    out->append(held.data(), take);
    if (end != std::string_view::npos) break;
    at += held.size();
  }
  if (out->size() > limit_) out->resize(limit_);
}

void MemoFile::ReadDbt4(std::uint64_t offset, std::uint64_t block, const ErrorSite& site,
                        std::string* out) {
  char raw[kDbt4BlockHeaderSize];
  ReadBlockHeader(offset, block, site, raw, sizeof raw);
  if (std::memcmp(raw, kDbt4Mark, sizeof kDbt4Mark) != 0) {
    RaiseBadPointer(site, block, "which does not start with the memo block mark FF FF 08 00");
  }
  std::uint32_t length = 0;
  ByteView(raw, sizeof raw).U32Le(kDbt4BlockLengthOffset, &length);
  if (length < kDbt4BlockHeaderSize) {
    RaiseBadPointer(site, block,
                    "whose length of " + std::to_string(length) +
                        " bytes is less than its own 8-byte block header");
  }
  const std::uint32_t data = length - static_cast<std::uint32_t>(kDbt4BlockHeaderSize);
  ReadBlockData(offset + kDbt4BlockHeaderSize, data, length, block, site, out);
}

void MemoFile::ReadBlockHeader(std::uint64_t offset, std::uint64_t block, const ErrorSite& site, char* raw,
                               std::size_t n) {
  if (size_ - offset < n) RaiseBadPointer(site, block, "whose block header runs past the end of the file");
  ReadRange(offset, n, raw, site);
}

void MemoFile::ReadBlockData(std::uint64_t offset, std::uint64_t data, std::uint32_t stated_length,
                             std::uint64_t block, const ErrorSite& site, std::string* out) {
  if (data > size_ - offset) {
    RaiseBadPointer(site, block,
                    "whose length of " + std::to_string(stated_length) + " bytes runs past the end of the file");
  }
  // A prefix (the sample of the guess) reads within any limit.
  if (data > max_bytes_ && limit_ == static_cast<std::size_t>(-1)) {
    RaiseTooLarge(site, block,
                  "whose length of " + std::to_string(stated_length) + " bytes is more than the " +
                      SizeText(max_bytes_) + " a memo may hold");
  }
  std::size_t take = static_cast<std::size_t>(std::min<std::uint64_t>(data, limit_));
  out->resize(take);
  if (take > 0) ReadRange(offset, take, &(*out)[0], site);
}

std::string_view MemoFile::WindowAt(std::uint64_t offset, const ErrorSite& site) {
  if (offset < window_offset_ || offset - window_offset_ >= window_.size()) {
    std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(kWindowBytes, size_ - offset));
    window_.resize(n);
    window_offset_ = offset;
    ReadExactly(offset, n, &window_[0], site);
  }
  return std::string_view(window_).substr(static_cast<std::size_t>(offset - window_offset_));
}

void MemoFile::ReadExactly(std::uint64_t offset, std::size_t n, char* dst, const ErrorSite& site) {
  std::string error;
  std::int64_t got = file_->ReadAt(offset, dst, n, &error);
  if (got >= 0 && static_cast<std::size_t>(got) == n) return;
  window_.clear();  // it may hold part of the failed read
  Raise(ErrorKind::kIo, site,
        "cannot be read: reading memo file \"" + path_ + "\" at offset " + std::to_string(offset) +
            " failed (" + (got < 0 ? error : "the file is shorter than when it was opened") + ")");
}

void MemoFile::ReadRange(std::uint64_t offset, std::size_t n, char* dst, const ErrorSite& site) {
  if (n > kWindowBytes) {
    ReadExactly(offset, n, dst, site);
    return;
  }
  std::string_view held = WindowAt(offset, site);
  if (held.size() < n) {
    // The window starts before offset and ends too soon: move it to offset.
    window_.clear();
    held = WindowAt(offset, site);
  }
  std::memcpy(dst, held.data(), n);
}

}  // namespace xbase
