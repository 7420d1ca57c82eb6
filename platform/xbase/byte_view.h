// ByteView: a bounds-checked view of raw bytes read from a file. Every
// accessor returns false instead of reading past the end, so that a short or
// damaged file cannot make a parser run off its buffer. Does not own the
// bytes; they must outlive the view.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace xbase {

class ByteView {
 public:
  ByteView() = default;
  ByteView(const char* data, std::size_t size) : data_(data), size_(size) {}
  explicit ByteView(std::string_view bytes) : data_(bytes.data()), size_(bytes.size()) {}

  std::size_t size() const { return size_; }
  bool Has(std::size_t offset, std::size_t n) const {
    return offset <= size_ && n <= size_ - offset;
  }

  bool U8(std::size_t offset, std::uint8_t* out) const {
    if (!Has(offset, 1)) return false;
    *out = Byte(offset);
    return true;
  }
  bool U16Le(std::size_t offset, std::uint16_t* out) const {
    if (!Has(offset, 2)) return false;
    *out = static_cast<std::uint16_t>(Byte(offset) | Byte(offset + 1) << 8);
    return true;
  }
  bool U32Le(std::size_t offset, std::uint32_t* out) const {
    if (!Has(offset, 4)) return false;
    *out = static_cast<std::uint32_t>(Byte(offset)) | static_cast<std::uint32_t>(Byte(offset + 1)) << 8 |
           static_cast<std::uint32_t>(Byte(offset + 2)) << 16 |
           static_cast<std::uint32_t>(Byte(offset + 3)) << 24;
    return true;
  }
  bool U16Be(std::size_t offset, std::uint16_t* out) const {
    if (!Has(offset, 2)) return false;
    *out = static_cast<std::uint16_t>(Byte(offset) << 8 | Byte(offset + 1));
    return true;
  }
  bool U32Be(std::size_t offset, std::uint32_t* out) const {
    if (!Has(offset, 4)) return false;
    *out = static_cast<std::uint32_t>(Byte(offset)) << 24 | static_cast<std::uint32_t>(Byte(offset + 1)) << 16 |
           static_cast<std::uint32_t>(Byte(offset + 2)) << 8 | static_cast<std::uint32_t>(Byte(offset + 3));
    return true;
  }
  bool Bytes(std::size_t offset, std::size_t n, std::string_view* out) const {
    if (!Has(offset, n)) return false;
    *out = std::string_view(data_ + offset, n);
    return true;
  }

 private:
  std::uint8_t Byte(std::size_t offset) const { return static_cast<std::uint8_t>(data_[offset]); }

  const char* data_ = nullptr;
  std::size_t size_ = 0;
};

}  // namespace xbase
