// Text from the data as the report's HTML holds it: control characters and
// bytes that are no UTF-8 written as visible escapes (VisibleText, as every
// listing and message writes them), then &, <, >, " and ' as character
// references, so that no name, path or value can add markup, a script or
// an attribute: it always shows as the text it is.
#pragma once

#include <string>
#include <string_view>

namespace tras_host {

// The text of an element's content or of an attribute's quoted value.
std::string Html(std::string_view text);
// The same, appended to *out.
void AppendHtml(std::string_view text, std::string* out);

}  // namespace tras_host
