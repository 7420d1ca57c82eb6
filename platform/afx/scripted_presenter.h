// A presenter that acts out a script of user actions: what tests use to
// answer a dialog, and what a host may use that answers it itself.
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include "platform/afx/cstring.h"
#include "platform/afx/dialog_presenter.h"
#include "platform/afx/types.h"

namespace afx {

// Acts out a script of user actions, one step after another, across as many
// dialogs as it is given: each dialog takes steps until it ends, and the
// next dialog goes on with the rest. Before each step it records what the
// dialog shows. When the steps run out with a dialog open, Run returns (and
// the dialog is closed).
class AFX_EXPORT ScriptedPresenter : public DialogPresenter {
 public:
  // One user action; false when it could not be done.
  using Step = std::function<bool(DialogSession&)>;

  static Step Select(int control_id, int index);
  // Selects the first entry of list box control_id whose text is exactly text.
  static Step SelectText(int control_id, CString text);
  static Step Press(int button_id);
  static Step Enter();
  static Step Escape();
  static Step CloseBox();

  ScriptedPresenter() = default;
  explicit ScriptedPresenter(std::vector<Step> steps);
  ScriptedPresenter& Then(Step step);

  void Run(DialogSession& session) override;

  // What the dialog showed before each step taken, in order.
  const std::vector<DialogView>& views() const { return views_; }
  // How many dialogs the presenter has run.
  int runs() const { return runs_; }
  // Steps that could not be done (their action answered false).
  int failed_steps() const { return failed_steps_; }
  // Steps not taken yet.
  int remaining() const { return static_cast<int>(steps_.size() - next_); }

 private:
  std::vector<Step> steps_;
  std::size_t next_ = 0;
  std::vector<DialogView> views_;
  int runs_ = 0;
  int failed_steps_ = 0;
};

}  // namespace afx
