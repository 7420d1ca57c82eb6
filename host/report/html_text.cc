/*
 * Turns text into HTML text in one pass over its visible form, so an & that it adds is not escaped
 * again: R&D gives R&amp;D.
 */
#include "host/report/html_text.h"

#include "host/base/visible_text.h"

namespace tras_host {

void AppendHtml(std::string_view text, std::string* out) {
  const std::string visible = VisibleText(text);
  for (char c : visible) {
    switch (c) {
      case '&': *out += "&amp;"; break;
      case '<': *out += "&lt;"; break;
      case '>': *out += "&gt;"; break;
      case '"': *out += "&quot;"; break;
      case '\'': *out += "&#39;"; break;
      default: *out += c; break;
    }
  }
}

std::string Html(std::string_view text) {
  std::string out;
  AppendHtml(text, &out);
  return out;
}

}  // namespace tras_host
