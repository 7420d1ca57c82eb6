#include "platform/window/window_presenter.h"

#include <utility>

#include <FL/Fl.H>

#include "platform/afx/message_box.h"
#include "platform/window/dialog_layout.h"
#include "platform/window/dialog_window.h"
#include "platform/window/display.h"
#include "platform/window/message_box_window.h"

namespace afx {

WindowPresenter::WindowPresenter(std::string message_title) : message_title_(std::move(message_title)) {}

bool WindowPresenter::DisplayReachable() { return window_internal::OpenDisplay(); }

void WindowPresenter::Run(DialogSession& session) {
  DialogView view = session.View();
  DialogLayout layout;
  if (session.Ended() || !LayOutDialog(view, &layout)) return;
  window_internal::DialogWindow window(session, view, layout);
  // Message boxes of the dialog's handlers are windows too, modal over it.
  // The focus goes back to the dialog's control that had it.
  ScopedMessageSink sink([this, &window](const MessageBoxRequest& request) {
    Fl_Widget* focused = Fl::focus();
    int answer = window_internal::ShowMessageBoxWindow(request, message_title_);
    if (window.shown()) window_internal::ShowWithFocus(window);
    if (focused != nullptr && window.shown() && window.contains(focused)) Fl::focus(focused);
    return answer;
  });
  window.position((Fl::w() - window.w()) / 2, (Fl::h() - window.h()) / 2);
  window_internal::ShowWithFocus(window);
  while (window.shown() && !session.Ended()) Fl::wait();
  window.hide();
  // The window goes from the screen now, not with the next event.
  Fl::flush();
}

}  // namespace afx
