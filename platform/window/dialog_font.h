// The display font of a dialog template's font name and size.
#pragma once

#include <FL/Enumerations.H>

#include "platform/afx/cstring.h"

namespace afx::window_internal {

struct DialogFont {
  Fl_Font face = FL_HELVETICA;
  int size = 11;  // pixels
};

// A fixed face for names of fixed-pitch fonts ("Courier", "Fixedsys",
// "... Mono"), a serif one for "Times" and names with "Serif" but no "Sans",
// else sans-serif; points_size at 96 dots per inch (8 points when 0).
DialogFont FontOf(const CString& name, int point_size);

}  // namespace afx::window_internal
