// TextRoom: storage of a caller's that the reader decodes a text field
// straight into, so that text reaches its final place (a variant's string)
// in one pass instead of through a Value's string and a copy.
#pragma once

#include <cstddef>

namespace xbase {

class TextRoom {
 public:
  // At least `capacity` writable bytes, valid until the reader returns.
  // May throw (out of memory); nothing is read then.
  virtual char* Room(std::size_t capacity) = 0;

 protected:
  ~TextRoom() = default;
};

}  // namespace xbase
