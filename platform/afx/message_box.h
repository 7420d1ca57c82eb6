// AfxMessageBox and the message sink behind it. There is no window system
// here: every message box becomes a MessageBoxRequest handed to one
// process-wide sink, whose answer is the button the "user" pressed. The
// default sink prints the text to standard error and presses the first
// affirmative button; a host or a test installs its own to show, log or
// record the requests.
#pragma once

#include <functional>

#include "platform/afx/cstring.h"
#include "platform/afx/types.h"
#include "platform/afx/window_styles.h"

// Button sets and icons of nType (one of each, combined with |); the
// buttons answer with the identifiers of window_styles.h.
constexpr UINT MB_OK = 0x00000000;
constexpr UINT MB_OKCANCEL = 0x00000001;
constexpr UINT MB_YESNO = 0x00000004;
constexpr UINT MB_ICONERROR = 0x00000010;
constexpr UINT MB_ICONWARNING = 0x00000030;
constexpr UINT MB_ICONINFORMATION = 0x00000040;
// The part of nType that selects the buttons.
constexpr UINT MB_TYPEMASK = 0x0000000F;

namespace afx {

struct MessageBoxRequest {
  CString text;           // what the box says; may hold "\n" line breaks
  UINT type = MB_OK;      // buttons and icon, as the caller passed them
  UINT help_id = 0;       // help context, after the platform's default is applied
  UINT resource_id = 0;   // the string resource shown, 0 for a literal text
};

// Answers one request with a button identifier (IDOK, IDYES, ...).
using MessageSink = std::function<int(const MessageBoxRequest&)>;

// Installs sink and returns the one it replaces (empty when the default was
// in force, so that handing it back restores the default). An empty sink
// restores the default. The sink is called on the caller's thread; it may
// itself install another sink.
AFX_EXPORT MessageSink SetMessageSink(MessageSink sink);

// The default sink: writes the text and a line break to standard error and
// answers IDYES for MB_YESNO, IDOK for every other button set.
AFX_EXPORT int DefaultMessageSink(const MessageBoxRequest& request);

// Installs a sink for its lifetime and then puts the previous one back.
class AFX_EXPORT ScopedMessageSink {
 public:
  explicit ScopedMessageSink(MessageSink sink) : previous_(SetMessageSink(std::move(sink))) {}
  ~ScopedMessageSink() { SetMessageSink(std::move(previous_)); }
  ScopedMessageSink(const ScopedMessageSink&) = delete;
  ScopedMessageSink& operator=(const ScopedMessageSink&) = delete;

 private:
  MessageSink previous_;
};

}  // namespace afx

// Shows text (null counts as empty) and returns the sink's answer.
AFX_EXPORT int AfxMessageBox(const char* text, UINT nType = MB_OK, UINT nIDHelp = 0);

// Shows the string resource nIDPrompt, found through the registered modules
// (resources.h). A missing resource still shows a box, with the text
// "(missing string resource <id>)", so that the failure is seen. The default
// nIDHelp, (UINT)-1, means "the help context of the prompt": the request
// carries nIDPrompt as its help_id, as the platform does.
AFX_EXPORT int AfxMessageBox(UINT nIDPrompt, UINT nType = MB_OK, UINT nIDHelp = static_cast<UINT>(-1));
