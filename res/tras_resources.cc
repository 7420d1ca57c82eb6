/*
 * Builds the library's texts and its dialog layout in code and hands them out as one resource set.
 * Build files two message strings and the selection dialog under the ids of res/resource.h;
 * TrasResources runs it on the first call and returns the same object from then on.
 */
#include "res/tras_resources.h"

#include "res/resource.h"

namespace {

afx::DialogControl Control(int id, const char* cls, const char* text, int x, int y, int cx, int cy,
                           DWORD style) {
  afx::DialogControl c;
  c.id = id;
  c.class_name = cls;
  c.text = text;
  c.x = x;
  c.y = y;
  c.cx = cx;
  c.cy = cy;
  c.style = style;
  return c;
}

afx::DialogTemplate WyborZestawuDialog() {
  afx::DialogTemplate d;
  d.x = 0;
  d.y = 0;
  d.cx = 367;
  d.cy = 126;
  d.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;  // 0x80C800C0
  d.ex_style = 0;
  d.caption = "Wybierz ścieżkę do zestawów danych";
  d.font_name = "MS Sans Serif";
  d.font_size = 8;
  // The bits shared by the four controls; each adds its own to them. The layout keeps a margin of
  // 7 units: the buttons end at 310 + 50 = 360 of 367, the list at 7 + 112 = 119 of 126.
  const DWORD child = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
  d.controls = {
      Control(IDC_ZESTAWY, "LISTBOX", "", 7, 7, 297, 112,
              child | WS_BORDER | WS_VSCROLL | LBS_NOINTEGRALHEIGHT | LBS_SORT | LBS_NOTIFY),  // 0x50A10103
      Control(IDOK, "BUTTON", "OK", 310, 7, 50, 14, child | BS_DEFPUSHBUTTON),                // 0x50010001
      Control(IDCANCEL, "BUTTON", "Anuluj", 310, 24, 50, 14, child | BS_PUSHBUTTON),          // 0x50010000
      Control(ID_HELP, "BUTTON", "&Pomoc", 310, 105, 50, 14, child | BS_PUSHBUTTON),          // 0x50010000
  };
  return d;
}

afx::ResourceSet Build() {
  afx::ResourceSet set;
  set.strings[IDS_ZLA_SCIEZKA] = "Podana ścieżka nie jest poprawna.";
  set.strings[IDS_BRAK_DOSTEPU] = "Brak dostępu do danych podmiotów.\nPrzeniesienie danych nie jest możliwe.";
  set.dialogs[IDD_WYBOR_ZESTAWU] = WyborZestawuDialog();
  return set;
}

}  // namespace

const afx::ResourceSet& TrasResources() {
  static const afx::ResourceSet set = Build();
  return set;
}
