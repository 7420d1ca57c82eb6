#include "imports/ordo/kv_strncpy.h"

#include <cstring>

char* KVstrncpy(char* dst, const char* src, int n) {
  if (dst == nullptr || n <= 0) return dst;
  if (src == nullptr) src = "";
  size_t limit = static_cast<size_t>(n) - 1;
  size_t len = std::strlen(src);
  if (len > limit) {
    len = limit;
    // Back up over continuation bytes so that the cut falls before a lead byte.
    while (len > 0 && (static_cast<unsigned char>(src[len]) & 0xC0) == 0x80) --len;
  }
  std::memcpy(dst, src, len);
  dst[len] = '\0';
  return dst;
}
