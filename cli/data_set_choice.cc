/*
 * Chooses or lists the data sets of a sales installation by running CFennParam's own selection
 * with a presenter of this program in place. If the selection opens its dialog, DataSetPresenter
 * records the entries offered and then answers, shows or cancels it. ChooseDataSet and
 * ListDataSets afterwards combine the presenter's state with the call's result, to tell a dialog
 * without a choice from a failure that came without a dialog, and word the error accordingly.
 */
#include "cli/data_set_choice.h"

#include <unistd.h>

#include "cli/cli_error.h"
#include "cli/shell_words.h"
#include "cli/source_session.h"
#include "platform/afx/ascii.h"
#include "platform/afx/dialog_presenter.h"
#include "platform/afx/message_box.h"
#include "platform/afx/terminal_presenter.h"
#include "platform/window/window_presenter.h"
#include "res/resource.h"
#include "sales/fenn_param.h"

namespace tras_cli {
namespace {

std::string EntryList(const std::vector<std::string>& entries) {
  std::string text;
  for (const std::string& e : entries) {
    if (!text.empty()) text += ", ";
    text += "'" + e + "'";
  }
  return text;
}

// Whether two folder texts are equal with "\\" and "/" alike and without
// regard to (ASCII) case.
bool SameFolders(const std::string& a, const std::string& b) {
  // "C:/Data" equals "c:\data". A trailing separator counts as a difference here; DataSetKey is
  // what removes it.
  const auto fold = [](char c) {
    if (c == '/') return '\\';
    return afx::AsciiLower(c);
  };
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (fold(a[i]) != fold(b[i])) return false;
  }
  return true;
}

// Answers the selection dialog for this program, and remembers what it
// offered.
class DataSetPresenter : public afx::DialogPresenter {
 public:
  // kAutomatic is just a starting value: Run replaces it by kWindow, kTerminal or kNone, so that
  // mode() later tells where the dialog went.
  enum class Mode { kAnswer, kAutomatic, kWindow, kTerminal, kNone };

  DataSetPresenter(Mode mode, std::string answer) : mode_(mode), answer_(std::move(answer)) {}

  void Run(afx::DialogSession& session) override {
    ran_ = true;
    // The display is looked for only once the dialog is needed.
    if (mode_ == Mode::kAutomatic) {
      if (afx::WindowPresenter::DisplayReachable()) {
        mode_ = Mode::kWindow;
      } else {
        // Standard output is not tested, because the terminal dialog uses the other two streams;
        // the result may go to a file or pipe.
        mode_ = ::isatty(STDIN_FILENO) == 1 && ::isatty(STDERR_FILENO) == 1 ? Mode::kTerminal : Mode::kNone;
      }
    }
    afx::DialogView view = session.View();
    const afx::ControlView* list = view.Find(IDC_ZESTAWY);
    // The entries are copied before the dialog is answered, so offered() is filled even when it is
    // cancelled. ListDataSets relies on this.
    offered_.clear();
    if (list != nullptr) {
      for (const CString& e : list->entries) offered_.push_back(e.str());
    }
    switch (mode_) {
      case Mode::kAnswer:
        // An entry as given first, then one that the answer names with
        // the other separator, in other case or with a trailing separator.
        for (bool exact : {true, false}) {
          // The exact pass runs over all entries first: with "DATA" and "data" offered, the answer
          // "data" picks the second, not the first that matches loosely.
          for (std::size_t i = 0; i < offered_.size(); ++i) {
            if (exact ? offered_[i] == answer_ : SameFolders(offered_[i], DataSetKey(answer_))) {
              // A match counts once both the selection and the button press succeed; otherwise the
              // search goes on, and in the end the dialog is cancelled.
              matched_ = session.Select(IDC_ZESTAWY, static_cast<int>(i)) && session.Press(IDOK);
              if (matched_) return;
            }
          }
        }
        session.Escape();
        return;
      case Mode::kWindow:
        // A window asked for by the caller has not been checked for a display yet.
        if (!afx::WindowPresenter::DisplayReachable()) {
          no_display_ = true;
          session.Escape();
          return;
        }
        afx::WindowPresenter("tras").Run(session);
        return;
      case Mode::kTerminal:
        afx::TerminalPresenter(STDIN_FILENO, STDERR_FILENO).Run(session);
        return;
      // Already resolved above; the label just completes the switch.
      case Mode::kAutomatic:
      case Mode::kNone:
        session.Escape();
        return;
    }
  }

  // Where the dialog was answered, once it ran.
  Mode mode() const { return mode_; }
  bool no_display() const { return no_display_; }
  bool ran() const { return ran_; }
  bool matched() const { return matched_; }
  const std::vector<std::string>& offered() const { return offered_; }

 private:
  Mode mode_;
  std::string answer_;
  bool ran_ = false;
  bool matched_ = false;
  bool no_display_ = false;
  std::vector<std::string> offered_;
};

// The dialog ran and chose nothing: why, in the words of where it ran.
// Returns only where the answer given was among the entries offered (the
// failure then lies in the tables, ThrowChoiceFailed).
void ThrowNothingChosen(const DataSetPresenter& presenter, const std::string& install,
                        const std::optional<std::string>& answer) {
  std::string entries = EntryList(presenter.offered());
  // Tested before the mode, which is still kWindow here and would give the message that nothing
  // was chosen.
  if (presenter.no_display()) {
    ThrowDataError("cannot show the data sets of " + install + " in a window: no X display is reachable (DISPLAY); "
                   "use --dialog terminal, or give one of " + entries + " with --data-set FOLDER");
  }
  switch (presenter.mode()) {
    case DataSetPresenter::Mode::kAnswer:
      // answer has a value here, since ChooseDataSet sets kAnswer only when one was given.
      if (!presenter.matched()) {
        ThrowDataError("no data set '" + *answer + "' in " + install + ": the data sets are " + entries +
                       "; give one of them to --data-set");
      }
      break;
    case DataSetPresenter::Mode::kWindow:
    case DataSetPresenter::Mode::kTerminal:
      // ThrowDataError does not return, so no break is needed.
      ThrowDataError("no data set of " + install + " was chosen; the data sets are " + entries);
    case DataSetPresenter::Mode::kAutomatic:
    case DataSetPresenter::Mode::kNone:
      ThrowDataError("cannot choose a data set of " + install + ": there are several (" + entries +
                     ") and no terminal to ask on; give one with --data-set FOLDER");
  }
}

// The choice failed without a dialog: what of the installation's tables
// stood in the way.
[[noreturn]] void ThrowChoiceFailed(const std::string& install, const std::string& folder) {
  std::string users = install + "\\cfg";
  // The list of data sets is looked at before the chosen folder's own table, so the message names
  // the earlier obstacle. The last throw covers a failure that these checks do not explain.
  std::string why = ProbeTable(users, "USERS");
  if (!why.empty()) ThrowDataError("cannot read the data sets of " + install + ": " + why);
  CheckSourceFields(SourceKind::kFenn, users, "USERS");
  CheckSourceFields(SourceKind::kFenn, folder, "OWNER");
  why = ProbeTable(folder, "OWNER");
  if (!why.empty()) ThrowDataError("cannot read the company of data set " + folder + ": " + why);
  ThrowDataError("choosing the data set of " + install + " failed; check its tables with: tras table " +
                 ShellPath(folder) + " OWNER");
}

}  // namespace

// Lowers ASCII letters and drops one trailing separator: "D:\Firm/" gives "d:\firm". Separators
// inside stay as they are, so keys are compared with SameFolders rather than ==.
std::string DataSetKey(const std::string& folder) {
  std::string key = afx::AsciiLowered(folder);
  if (!key.empty() && (key.back() == '\\' || key.back() == '/')) key.pop_back();
  return key;
}

DialogPlace ParseDialogPlace(const std::string& text) {
  if (text == "window") return DialogPlace::kWindow;
  if (text == "terminal") return DialogPlace::kTerminal;
  if (text == "none") return DialogPlace::kNone;
  ThrowUsage("unknown dialog place '" + text + "': use --dialog window, --dialog terminal or --dialog none");
}

DataSetChoice ChooseDataSet(CFennParam& param, const std::string& install, const std::optional<std::string>& answer,
                            DialogPlace place) {
  using Mode = DataSetPresenter::Mode;
  Mode mode = Mode::kAutomatic;
  // A given answer outranks the place, which then has no effect.
  if (answer) {
    mode = Mode::kAnswer;
  } else if (place == DialogPlace::kWindow) {
    mode = Mode::kWindow;
  } else if (place == DialogPlace::kTerminal) {
    mode = Mode::kTerminal;
  } else if (place == DialogPlace::kNone) {
    mode = Mode::kNone;
  }
  DataSetPresenter presenter(mode, answer.value_or(""));
  int result;
  {
    // The block limits the presenter to this one call.
    afx::ScopedDialogPresenter scope(&presenter);
    result = param.SetAktiPodmiotDane("");
  }
  DataSetChoice choice;
  choice.folder = param.GetDbfsPath().str();
  choice.offered = presenter.offered();
  // Must come before ThrowChoiceFailed: it returns when the answer was matched, and the cause is
  // then sought in the tables.
  if (presenter.ran() && result != 0) ThrowNothingChosen(presenter, install, answer);
  if (result != 0) ThrowChoiceFailed(install, choice.folder);
  // Without a dialog the answer was never consulted. This comparison keeps a wrong folder name
  // from quietly yielding the data of the one that was opened.
  if (answer && !presenter.ran() && !SameFolders(DataSetKey(choice.folder), DataSetKey(*answer))) {
    ThrowDataError("no data set '" + *answer + "' in " + install + ": the only data set is '" + choice.folder +
                   "' (folders named in CFG/USERS that do not open are left out; a path with a drive letter needs "
                   "--drive L=FOLDER)");
  }
  choice.company = param.GetPodmiotName().str();
  return choice;
}

std::vector<std::string> ListDataSets(CFennParam& param, const std::string& install) {
  // Mode kNone uses the selection as a listing: the dialog is cancelled as soon as its entries are
  // copied.
  DataSetPresenter presenter(DataSetPresenter::Mode::kNone, "");
  int result;
  {
    afx::ScopedDialogPresenter scope(&presenter);
    result = param.SetAktiPodmiotDane("");
  }
  // Tested before result, which after a cancelled dialog says nothing about the listing.
  if (presenter.ran()) return presenter.offered();
  if (result != 0) {
    std::string why = ProbeTable(install + "\\cfg", "USERS");
    if (!why.empty()) ThrowDataError("cannot read the data sets of " + install + ": " + why);
    ThrowDataError("listing the data sets of " + install + " failed; check its tables with: tras table " +
                   ShellPath(install + "\\cfg") + " USERS");
  }
  // No dialog and no failure: the folder that the call made current is the whole list.
  return {param.GetDbfsPath().str()};
}

}  // namespace tras_cli
