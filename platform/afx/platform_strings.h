// The platform's own string resources: the texts that the platform itself
// shows (the terminal presenter's prompts and its stand-in button labels).
// Resource lookups (resources.h) find them after every registered module,
// so that a module may replace one by carrying a string of the same
// identifier. Their identifiers lie above 0xF000, apart from the modules'.
#pragma once

#include "platform/afx/resources.h"
#include "platform/afx/types.h"

// The terminal presenter's prompt under a dialog with a list box, and
// under one without; %1 is the label of the button Enter presses, %2 that
// of the Cancel button.
constexpr UINT AFX_IDS_TERMINAL_LIST_PROMPT = 0xF200;
constexpr UINT AFX_IDS_TERMINAL_PROMPT = 0xF201;
// What the terminal presenter says after a selection; %1 is the entry as
// the list shows it ("2. /dane/b").
constexpr UINT AFX_IDS_TERMINAL_SELECTED = 0xF202;
// The labels shown for Enter and Esc when the dialog has no such button.
constexpr UINT AFX_IDS_OK_LABEL = 0xF203;
constexpr UINT AFX_IDS_CANCEL_LABEL = 0xF204;

namespace afx {

// The set of the platform's strings; it lives for the whole process.
AFX_EXPORT const ResourceSet& PlatformResources();

}  // namespace afx
