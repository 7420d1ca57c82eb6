// Base64 (RFC 4648, standard alphabet, with padding) of binary memo values,
// which neither CSV nor JSON can carry as raw bytes.
#pragma once

#include <string_view>

#include "host/base/output_stream.h"

namespace tras_host {

// Appends the Base64 text of data to out.
void WriteBase64(std::string_view data, OutputStream& out);

}  // namespace tras_host
