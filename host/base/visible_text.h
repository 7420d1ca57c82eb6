// Text from data as tras writes it where a byte could otherwise add a field,
// a line or a terminal control: in tab-separated listings and in every
// message on standard error. TAB, LF and CR become \t, \n and \r, the other
// control characters (below U+0020, U+007F, and U+0080 to U+009F) \x1b or
// \u009b, and a byte that is no part of valid UTF-8 \xff; everything else
// (backslash included, so that source paths read as stored) stays as it is.
// Applied twice it changes nothing more. Scripts that need every byte
// exactly use a command's JSON Lines form.
#pragma once

#include <string>
#include <string_view>

namespace tras_host {

// text with its control characters and stray bytes written as escapes.
std::string VisibleText(std::string_view text);
// The same, appended to *out.
void AppendVisibleText(std::string_view text, std::string* out);

}  // namespace tras_host
