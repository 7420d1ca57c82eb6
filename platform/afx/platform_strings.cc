/*
 * Builds the platform's string table once, on the first call, and returns that same const set
 * afterwards, so pointers to its strings stay valid between lookups.
 */
#include "platform/afx/platform_strings.h"

namespace afx {

const ResourceSet& PlatformResources() {
  static const ResourceSet set = [] {
    ResourceSet s;
    s.strings[AFX_IDS_TERMINAL_LIST_PROMPT] = "Numer: zaznaczenie pozycji, strzałki: zmiana, Enter: %1, Esc lub q: %2";
    s.strings[AFX_IDS_TERMINAL_PROMPT] = "Enter: %1, Esc lub q: %2";
    s.strings[AFX_IDS_TERMINAL_SELECTED] = "Zaznaczono %1";
    s.strings[AFX_IDS_OK_LABEL] = "OK";
    s.strings[AFX_IDS_CANCEL_LABEL] = "Anuluj";
    return s;
  }();
  return set;
}

}  // namespace afx
