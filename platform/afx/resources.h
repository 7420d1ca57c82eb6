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
#include "platform/afx/types.h"
#include "platform/afx/window_styles.h"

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
// Strings that no registered set has come from the platform's own
// (platform_strings.h), whose pointers stay valid for the whole process.
AFX_EXPORT const CString* FindString(UINT id);
AFX_EXPORT const DialogTemplate* FindDialog(UINT id);
// String id as the platform shows it: the string, or "(missing string
// resource <id>)" when none has it, so that the failure is seen.
AFX_EXPORT CString ShownString(UINT id);

}  // namespace afx

// Copies string resource id into out; FALSE (out unchanged) when neither a
// registered module nor the platform has it.
AFX_EXPORT BOOL AfxLoadString(UINT id, CString& out);

// rString becomes string resource nIDS with each "%1" replaced by lpsz1 and
// each "%2" by lpsz2 (null counts as empty); the texts put in are not
// searched again. A missing resource gives its mark, as ShownString does.
AFX_EXPORT void AfxFormatString1(CString& rString, UINT nIDS, const char* lpsz1);
AFX_EXPORT void AfxFormatString2(CString& rString, UINT nIDS, const char* lpsz1, const char* lpsz2);
