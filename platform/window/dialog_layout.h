// Where the window presenter puts a dialog's controls: the template's
// positions and sizes in dialog units, turned into pixels by the base units
// of the template's font, as the platform does. A horizontal dialog unit is
// a quarter of the font's average character width, a vertical one an eighth
// of its height.
#pragma once

#include <vector>

#include "platform/afx/dialog_presenter.h"
#include "platform/afx/types.h"

namespace afx {

struct PixelRect {
  int x = 0;
  int y = 0;
  int w = 0;
  int h = 0;
};

struct DialogLayout {
  int base_x = 0;  // pixels of 4 horizontal dialog units
  int base_y = 0;  // pixels of 8 vertical dialog units
  int font_size = 0;  // the font's size in pixels
  int width = 0;   // the client area
  int height = 0;
  std::vector<PixelRect> controls;  // in the order of the view's controls
  // A list box draws its rows this far inside its rectangle, one row under
  // the other, each list_row_height high.
  int list_frame = 2;
  int list_row_height = 0;
};

// Lays out view in the font its template names (a sans-serif, serif or
// fixed face of the display at the template's size; 8 points when it names
// none). False when no display can be opened: the font is measured on it.
AFX_EXPORT bool LayOutDialog(const DialogView& view, DialogLayout* layout);

}  // namespace afx
