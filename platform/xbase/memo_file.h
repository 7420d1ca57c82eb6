// MemoFile: the memo file beside a table (FoxPro .fpt, dBase III or dBase IV
// .dbt), from which M, G and P fields take their text and bytes by block
// number. Every block number and length is checked against the file size
// before anything is read or allocated. Reads go through a window of one
// large block, so the memos of a forward scan, stored in record order by the
// programs that wrote them, cost about one read per window.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/afx/file_system.h"
#include "platform/xbase/dbf_header.h"
#include "platform/xbase/error.h"

namespace xbase {

class MemoFile {
 public:
  static constexpr std::size_t kWindowBytes = 64 * 1024;
  // The largest memo read unless the caller allows another: a length word
  // above it is taken for damage, not for a value to allocate.
  static constexpr std::uint64_t kDefaultMaxBytes = 256u << 20;

  // Takes the opened file (kind kFpt, kDbt3 or kDbt4) and reads its header.
  // `table_path` names the table in errors. Throws Error kDamagedHeader
  // (a block size of 0, a file too short to hold one) and kIo. A memo of
  // more than max_bytes is refused (kMemoTooLarge).
  MemoFile(std::unique_ptr<afx::fs::ReadableFile> file, MemoKind kind, std::string path,
           const std::string& table_path, std::uint64_t max_bytes = kDefaultMaxBytes);

  const std::string& path() const { return path_; }
  MemoKind kind() const { return kind_; }
  std::uint32_t block_size() const { return block_size_; }

  // Replaces *out with the memo that starts at block `block` (not 0) and
  // tells whether it is text (FPT type 1; every DBT memo) rather than binary.
  // `site` names the table, field and record in errors. Throws Error
  // kBadMemoPointer (block or length outside the file, no block mark),
  // kMemoTooLarge (a length above the limit, a dBase III memo that runs
  // past the limit without its end mark) and kIo.
  bool Read(std::uint64_t block, const ErrorSite& site, std::string* out);
  // The same, but *out holds at most max_bytes of the memo: its start. The
  // block is checked as Read checks it; the rest of the memo is not read.
  bool ReadPrefix(std::uint64_t block, std::size_t max_bytes, const ErrorSite& site, std::string* out);

 private:
  bool ReadFpt(std::uint64_t offset, std::uint64_t block, const ErrorSite& site, std::string* out);
  void ReadDbt3(std::uint64_t offset, std::uint64_t block, const ErrorSite& site, std::string* out);
  void ReadDbt4(std::uint64_t offset, std::uint64_t block, const ErrorSite& site, std::string* out);
  // The n-byte header of block `block` at offset into raw; raises when it
  // runs past the end of the file.
  void ReadBlockHeader(std::uint64_t offset, std::uint64_t block, const ErrorSite& site, char* raw,
                       std::size_t n);
  // The data of a block, `data` bytes at offset (at most limit_ of them),
  // into *out; raises with the block's stated length when they run past the
  // end of the file.
  void ReadBlockData(std::uint64_t offset, std::uint64_t data, std::uint32_t stated_length,
                     std::uint64_t block, const ErrorSite& site, std::string* out);
  // Copies n bytes at offset (inside the file) into dst, through the window.
  void ReadRange(std::uint64_t offset, std::size_t n, char* dst, const ErrorSite& site);
  // The window's bytes from offset (inside the file) on, loading the window
  // at offset when it does not hold that byte. Never empty.
  std::string_view WindowAt(std::uint64_t offset, const ErrorSite& site);
  // Reads exactly n bytes at offset; a failed or short read raises kIo.
  void ReadExactly(std::uint64_t offset, std::size_t n, char* dst, const ErrorSite& site);
  [[noreturn]] void RaiseBadPointer(const ErrorSite& site, std::uint64_t block,
                                    const std::string& what) const;
  [[noreturn]] void RaiseTooLarge(const ErrorSite& site, std::uint64_t block, const std::string& what) const;

  std::unique_ptr<afx::fs::ReadableFile> file_;
  MemoKind kind_;
  std::string path_;
  std::uint64_t size_;
  std::uint32_t block_size_ = 512;
  std::uint64_t max_bytes_;
  std::string window_;
  std::size_t limit_ = static_cast<std::size_t>(-1);  // bytes of a memo to read (ReadPrefix)
  std::uint64_t window_offset_ = 0;
};

}  // namespace xbase
