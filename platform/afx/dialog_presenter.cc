/*
 * Keeps one process-wide choice of presenter and works out from it which one a dialog gets. A
 * host's own choice, null included, takes precedence over the automatic one.
 */
#include "platform/afx/dialog_presenter.h"

#include <unistd.h>

#include "platform/afx/terminal_presenter.h"

namespace afx {

const ControlView* DialogView::Find(int id) const {
  for (const ControlView& control : controls) {
    if (control.id == id) return &control;
  }
  return nullptr;
}

DialogSession::~DialogSession() = default;

DialogPresenter::~DialogPresenter() = default;

// The presenter choice

namespace {

struct Choice {
  // Tells a null presenter chosen by the host (false, no dialogs) from no choice made (true).
  bool automatic = true;
  DialogPresenter* presenter = nullptr;
};

Choice& CurrentChoice() {
  static Choice choice;
  return choice;
}

}  // namespace

void SetDialogPresenter(DialogPresenter* presenter) { CurrentChoice() = Choice{false, presenter}; }

void SetAutomaticDialogPresenter() { CurrentChoice() = Choice{}; }

DialogPresenter* ChosenDialogPresenter() {
  const Choice& choice = CurrentChoice();
  if (!choice.automatic) return choice.presenter;
  // Tested at each call, so the answer follows the current streams; the terminal presenter is made
  // once, when first needed.
  if (::isatty(STDIN_FILENO) != 1 || ::isatty(STDOUT_FILENO) != 1) return nullptr;
  static TerminalPresenter terminal(STDIN_FILENO, STDOUT_FILENO);
  return &terminal;
}

ScopedDialogPresenter::ScopedDialogPresenter(DialogPresenter* presenter)
    : automatic_(CurrentChoice().automatic), previous_(CurrentChoice().presenter) {
  SetDialogPresenter(presenter);
}

// Restores both fields, so an automatic choice comes back as automatic and not as a fixed null.
ScopedDialogPresenter::~ScopedDialogPresenter() { CurrentChoice() = Choice{automatic_, previous_}; }

}  // namespace afx
