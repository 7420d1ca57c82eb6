/*
 * Picks one of three display faces by substrings of the lowercased font name, and converts its
 * point size to pixels.
 */
#include "platform/window/dialog_font.h"

#include <string>

#include "platform/afx/ascii.h"

namespace afx::window_internal {
namespace {

bool Has(const std::string& lower_name, const char* part) { return lower_name.find(part) != std::string::npos; }

}  // namespace

DialogFont FontOf(const CString& name, int point_size) {
  const std::string lower = AsciiLowered(name.str());
  DialogFont font;
  if (Has(lower, "courier") || Has(lower, "fixed") || Has(lower, "mono") || Has(lower, "terminal")) {
    font.face = FL_COURIER;
  } else if (Has(lower, "times") || (Has(lower, "serif") && !Has(lower, "sans"))) {
    font.face = FL_TIMES;
  }
  int points = point_size > 0 ? point_size : 8;
  // Adding half of 72 rounds to the nearest pixel: 8 points give 804 / 72, which is 11.
  font.size = (points * 96 + 36) / 72;
  return font;
}

}  // namespace afx::window_internal
