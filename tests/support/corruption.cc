/*
 * Every edit of content goes through ChangeFile, which reads the whole file, lets the caller alter
 * the bytes in memory and writes them back; only ShrinkFile works on the file directly.
 */
#include "tests/support/corruption.h"

#include <filesystem>

#include "tests/support/dbf_writer.h"

namespace dbf_testing {

void ChangeFile(const std::string& path, const std::function<void(std::string*)>& change) {
  std::string bytes = ReadFile(path);
  change(&bytes);
  WriteFile(path, bytes);
}

void OverwriteInFile(const std::string& path, std::size_t offset, std::string_view with) {
  ChangeFile(path, [&](std::string* bytes) {
    // Zero bytes fill a gap: 4 bytes at offset 10 of an 8-byte file make it 14 long, with bytes 8
    // and 9 zero.
    if (bytes->size() < offset + with.size()) bytes->resize(offset + with.size(), '\0');
    PutBytes(bytes, offset, with);
  });
}

void SetByteInFile(const std::string& path, std::size_t offset, std::uint8_t value) {
  ChangeFile(path, [&](std::string* bytes) { PutU8(bytes, offset, value); });
}

void OverwriteInRecord(const std::string& path, std::size_t record, std::size_t offset, std::string_view with) {
  ChangeFile(path, [&](std::string* bytes) {
    const auto le16 = [&](std::size_t at) {
      return static_cast<std::size_t>(static_cast<unsigned char>((*bytes)[at]) |
                                      static_cast<unsigned char>((*bytes)[at + 1]) << 8);
    };
    // The header keeps its own length at byte 8 and the record length at byte 10: with 97 and 41,
    // record 2 at offset 1 is byte 97 + 82 + 1 = 180.
    PutBytes(bytes, le16(8) + record * le16(10) + offset, with);
  });
}

void SetLe16InFile(const std::string& path, std::size_t offset, std::uint16_t value) {
  ChangeFile(path, [&](std::string* bytes) { PutLe16(bytes, offset, value); });
}

void SetLe32InFile(const std::string& path, std::size_t offset, std::uint32_t value) {
  ChangeFile(path, [&](std::string* bytes) { PutLe32(bytes, offset, value); });
}

void ShrinkFile(const std::string& path, std::size_t size) { std::filesystem::resize_file(path, size); }

}  // namespace dbf_testing
