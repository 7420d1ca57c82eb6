/*
 * Builds a request from a literal text or a string resource and passes it to the installed message
 * sink, whose answer becomes the result of AfxMessageBox. With no sink installed, the text goes to
 * stderr and a fixed answer comes back.
 */
#include "platform/afx/message_box.h"

#include <cstdio>
#include <utility>

#include "platform/afx/resources.h"

namespace afx {
namespace {

// Empty while the default sink is in force.
MessageSink& Sink() {
  // Constructed on first use, so a sink can be set even during static initialisation.
  static MessageSink sink;
  return sink;
}

int Deliver(const MessageBoxRequest& request) {
  // A copy, so that a sink replacing itself while it runs stays alive.
  MessageSink sink = Sink();
  return sink ? sink(request) : DefaultMessageSink(request);
}

}  // namespace

// Returns the previous sink, which the caller can set again later; an empty one restores the
// default.
MessageSink SetMessageSink(MessageSink sink) { return std::exchange(Sink(), std::move(sink)); }

int DefaultMessageSink(const MessageBoxRequest& request) {
  std::fprintf(stderr, "%s\n", request.text.GetString());
  std::fflush(stderr);
  return (request.type & MB_TYPEMASK) == MB_YESNO ? IDYES : IDOK;
}

}  // namespace afx

int AfxMessageBox(const char* text, UINT nType, UINT nIDHelp) {
  afx::MessageBoxRequest request;
  request.text = CString(text);
  request.type = nType;
  request.help_id = nIDHelp;
  request.resource_id = 0;
  return afx::Deliver(request);
}

int AfxMessageBox(UINT nIDPrompt, UINT nType, UINT nIDHelp) {
  afx::MessageBoxRequest request;
  request.text = afx::ShownString(nIDPrompt);
  request.type = nType;
  // The value -1 stands for no help id, and the prompt's own id takes its place.
  request.help_id = nIDHelp == static_cast<UINT>(-1) ? nIDPrompt : nIDHelp;
  request.resource_id = nIDPrompt;
  return afx::Deliver(request);
}
