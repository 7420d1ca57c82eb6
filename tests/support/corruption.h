// Damaged files the way a corruption test wants them: start from a good
// file on disk (written by DbfWriter, or a copy of a sample) and change one
// thing — a byte, a little-endian count, a run of bytes, the length — so
// that each test shows the one fault it is about.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace dbf_testing {

// Writes `with` over the file's bytes from offset on (the file grows when
// it runs past the end).
void OverwriteInFile(const std::string& path, std::size_t offset, std::string_view with);
void SetByteInFile(const std::string& path, std::size_t offset, std::uint8_t value);
// Writes `with` into record `record` (from 0) of a table file, from byte
// `offset` of the record on (0 is the deletion flag), the record found by
// the header's own lengths.
void OverwriteInRecord(const std::string& path, std::size_t record, std::size_t offset, std::string_view with);
// A little-endian count in the file, as table headers keep them.
void SetLe16InFile(const std::string& path, std::size_t offset, std::uint16_t value);
void SetLe32InFile(const std::string& path, std::size_t offset, std::uint32_t value);
// Cuts the file to its first `size` bytes.
void ShrinkFile(const std::string& path, std::size_t size);
// Any other change: change gets the file's bytes and changes them in place.
void ChangeFile(const std::string& path, const std::function<void(std::string*)>& change);

}  // namespace dbf_testing
