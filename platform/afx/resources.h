// The resources that a module carries, and the process-wide chain in which
// resource lookups find them. A ResourceSet holds a module's string
// resources (identifier to UTF-8 text) and its dialog templates; registering
// a set (CDynLinkLibrary does it for an extension module, extension_module.h)
// puts it at the front of the chain, so that the most recently registered
// module answers first. Nothing is loaded from files: a module defines its
// set as data in its own code.
#pragma once

#include <map>
#include <vector>

#include "platform/afx/cstring.h"
#include "platform/afx/message_box.h"
#include "platform/afx/types.h"

// Window and dialog styles used by dialog templates.
constexpr DWORD WS_POPUP = 0x80000000;
constexpr DWORD WS_CHILD = 0x40000000;
constexpr DWORD WS_VISIBLE = 0x10000000;
constexpr DWORD WS_CAPTION = 0x00C00000;
constexpr DWORD WS_BORDER = 0x00800000;
constexpr DWORD WS_VSCROLL = 0x00200000;
constexpr DWORD WS_SYSMENU = 0x00080000;
constexpr DWORD WS_TABSTOP = 0x00010000;
constexpr DWORD DS_SETFONT = 0x00000040;
constexpr DWORD DS_MODALFRAME = 0x00000080;
// List box styles.
constexpr DWORD LBS_NOTIFY = 0x0001;
constexpr DWORD LBS_SORT = 0x0002;
constexpr DWORD LBS_NOINTEGRALHEIGHT = 0x0100;
// Button styles.
constexpr DWORD BS_PUSHBUTTON = 0x0000;
constexpr DWORD BS_DEFPUSHBUTTON = 0x0001;
// The identifier of a dialog's Help button (IDOK and IDCANCEL: message_box.h).
constexpr int ID_HELP = 0xE146;

namespace afx {

// One control of a dialog template. Positions and sizes are in dialog units.
struct DialogControl {
  int id = 0;
  CString class_name;  // "LISTBOX", "BUTTON", "STATIC", "EDIT"
  CString text;
  int x = 0;
  int y = 0;
  int cx = 0;
  int cy = 0;
  DWORD style = 0;
};

// A dialog as data: its frame, font and controls, in tab order.
struct DialogTemplate {
  int x = 0;
  int y = 0;
  int cx = 0;
  int cy = 0;
  DWORD style = 0;
  DWORD ex_style = 0;
  CString caption;
  CString font_name;
  int font_size = 0;  // points
  std::vector<DialogControl> controls;
};

struct ResourceSet {
  std::map<UINT, CString> strings;
  std::map<UINT, DialogTemplate> dialogs;
};

// Puts set (not owned; it must stay alive and unchanged until it is
// unregistered) at the front of the chain. A set may be registered more
// than once; each registration is undone by one UnregisterResources. A null
// set is ignored.
AFX_EXPORT void RegisterResources(const ResourceSet* set);
// Undoes the most recent registration of set; no effect when it has none.
AFX_EXPORT void UnregisterResources(const ResourceSet* set);
// The registered sets, front (most recent) first.
AFX_EXPORT std::vector<const ResourceSet*> RegisteredResources();

// The string or dialog of that identifier in the first registered set that
// has one, or null. The pointer stays valid while that set stays registered.
AFX_EXPORT const CString* FindString(UINT id);
AFX_EXPORT const DialogTemplate* FindDialog(UINT id);

}  // namespace afx

// Copies string resource id into out; FALSE (out unchanged) when no
// registered module has it.
AFX_EXPORT BOOL AfxLoadString(UINT id, CString& out);
