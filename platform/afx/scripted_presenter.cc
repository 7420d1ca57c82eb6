/*
 * Drives a DialogSession from a queue of stored actions. The static functions only wrap an action
 * in a closure; nothing happens until Run passes it a live session. The position in the queue
 * outlasts each Run, so the next dialog continues where the last one stopped.
 */
#include "platform/afx/scripted_presenter.h"

#include <utility>

namespace afx {

ScriptedPresenter::Step ScriptedPresenter::Select(int control_id, int index) {
  return [control_id, index](DialogSession& s) { return s.Select(control_id, index); };
}

ScriptedPresenter::Step ScriptedPresenter::SelectText(int control_id, CString text) {
  return [control_id, text](DialogSession& s) {
    // Taken when the step runs, so it shows the entries of that moment. list points into view,
    // which must stay in scope.
    DialogView view = s.View();
    const ControlView* list = view.Find(control_id);
    if (list == nullptr) return false;
    for (std::size_t i = 0; i < list->entries.size(); ++i) {
      if (list->entries[i] == text) return s.Select(control_id, static_cast<int>(i));
    }
    return false;
  };
}

ScriptedPresenter::Step ScriptedPresenter::Press(int button_id) {
  return [button_id](DialogSession& s) { return s.Press(button_id); };
}

ScriptedPresenter::Step ScriptedPresenter::Enter() {
  return [](DialogSession& s) { return s.Enter(); };
}

ScriptedPresenter::Step ScriptedPresenter::Escape() {
  return [](DialogSession& s) { return s.Escape(); };
}

ScriptedPresenter::Step ScriptedPresenter::CloseBox() {
  return [](DialogSession& s) { return s.CloseBox(); };
}

ScriptedPresenter::ScriptedPresenter(std::vector<Step> steps) : steps_(std::move(steps)) {}

ScriptedPresenter& ScriptedPresenter::Then(Step step) {
  steps_.push_back(std::move(step));
  return *this;
}

void ScriptedPresenter::Run(DialogSession& session) {
  ++runs_;
  while (!session.Ended() && next_ < steps_.size()) {
    views_.push_back(session.View());
    // The step may add steps; take it out first.
    Step step = steps_[next_++];
    // A failed step is counted, not retried; the script goes on with the next one.
    if (!step(session)) ++failed_steps_;
  }
}

}  // namespace afx
