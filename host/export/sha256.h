// Sha256: one SHA-256 computation, through libcrypto, for the checksums of
// an export (the tables written, the source files read).
#pragma once

#include <cstddef>
#include <memory>
#include <string>

namespace tras_host {

class Sha256 {
 public:
  Sha256();
  ~Sha256();
  Sha256(const Sha256&) = delete;
  Sha256& operator=(const Sha256&) = delete;

  void Update(const void* data, std::size_t size);
  // The digest as 64 lower-case hex digits; call once, after the last Update.
  std::string HexDigest();

 private:
  struct Context;
  std::unique_ptr<Context> ctx_;
};

}  // namespace tras_host
