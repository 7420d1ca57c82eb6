/*
 * Turns each three bytes into four characters, in bulk through the stream's reserved room, and
 * pads what is left over with = signs.
 */
#include "host/format/base64.h"

namespace tras_host {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

}  // namespace

void WriteBase64(std::string_view data, OutputStream& out) {
  const auto* p = reinterpret_cast<const unsigned char*>(data.data());
  std::size_t n = data.size();
  std::size_t i = 0;
  while (i + 3 <= n) {
    // Whole groups go out in chunks through the buffer's reserved room.
    std::size_t groups = (n - i) / 3;
    // A group takes four characters, so this cap keeps one Reserve within kReserveMax; the outer
    // loop comes back for the remaining groups.
    if (groups > OutputStream::kReserveMax / 4) groups = OutputStream::kReserveMax / 4;
    char* o = out.Reserve(groups * 4);
    for (std::size_t g = 0; g < groups; ++g, i += 3) {
      unsigned v = (p[i] << 16) | (p[i + 1] << 8) | p[i + 2];
      *o++ = kAlphabet[(v >> 18) & 63];
      *o++ = kAlphabet[(v >> 12) & 63];
      *o++ = kAlphabet[(v >> 6) & 63];
      *o++ = kAlphabet[v & 63];
    }
    out.Commit(groups * 4);
  }
  std::size_t rest = n - i;
  if (rest == 0) return;
  // One or two bytes remain, and the bits missing after them count as zero: M gives TQ== and Ma
  // gives TWE=.
  unsigned v = p[i] << 16;
  if (rest == 2) v |= p[i + 1] << 8;
  out.Put(kAlphabet[(v >> 18) & 63]);
  out.Put(kAlphabet[(v >> 12) & 63]);
  out.Put(rest == 2 ? kAlphabet[(v >> 6) & 63] : '=');
  out.Put('=');
}

}  // namespace tras_host
