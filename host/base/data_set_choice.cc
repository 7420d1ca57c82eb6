#include "host/base/data_set_choice.h"

#include "host/base/host_error.h"
#include "host/base/shell_words.h"
#include "host/base/source_session.h"
#include "platform/afx/ascii.h"
#include "platform/afx/dialog_presenter.h"
#include "platform/afx/message_box.h"
#include "res/resource.h"
#include "sales/fenn_param.h"

namespace tras_host {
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

// Answers the selection dialog for the host, and remembers what it offered.
class DataSetPresenter : public afx::DialogPresenter {
 public:
  enum class Mode { kAnswer, kAsk, kNone };

  DataSetPresenter(Mode mode, std::string answer, DataSetAsker* asker)
      : mode_(mode), answer_(std::move(answer)), asker_(asker) {}

  void Run(afx::DialogSession& session) override {
    ran_ = true;
    afx::DialogView view = session.View();
    const afx::ControlView* list = view.Find(IDC_ZESTAWY);
    offered_.clear();
    if (list != nullptr) {
      for (const CString& e : list->entries) offered_.push_back(e.str());
    }
    switch (mode_) {
      case Mode::kAnswer:
        // An entry as given first, then one that the answer names with
        // the other separator, in other case or with a trailing separator.
        for (bool exact : {true, false}) {
          for (std::size_t i = 0; i < offered_.size(); ++i) {
            if (exact ? offered_[i] == answer_ : SameFolders(offered_[i], DataSetKey(answer_))) {
              matched_ = session.Select(IDC_ZESTAWY, static_cast<int>(i)) && session.Press(IDOK);
              if (matched_) return;
            }
          }
        }
        session.Escape();
        return;
      case Mode::kAsk:
        outcome_ = asker_->Ask(session);
        return;
      case Mode::kNone:
        session.Escape();
        return;
    }
  }

  Mode mode() const { return mode_; }
  DataSetAsker::Outcome outcome() const { return outcome_; }
  bool ran() const { return ran_; }
  bool matched() const { return matched_; }
  const std::vector<std::string>& offered() const { return offered_; }

 private:
  Mode mode_;
  std::string answer_;
  DataSetAsker* asker_;
  DataSetAsker::Outcome outcome_ = DataSetAsker::Outcome::kNowhere;
  bool ran_ = false;
  bool matched_ = false;
  std::vector<std::string> offered_;
};

// The dialog ran and chose nothing: why, in the words of where it ran.
// Returns only where the answer given was among the entries offered (the
// failure then lies in the tables, ThrowChoiceFailed).
void ThrowNothingChosen(const DataSetPresenter& presenter, const std::string& install,
                        const std::optional<std::string>& answer) {
  std::string entries = EntryList(presenter.offered());
  if (presenter.mode() == DataSetPresenter::Mode::kAnswer) {
    if (!presenter.matched()) {
      ThrowDataError("no data set '" + *answer + "' in " + install + ": the data sets are " + entries +
                     "; give one of them to --data-set");
    }
    return;
  }
  DataSetAsker::Outcome outcome =
      presenter.mode() == DataSetPresenter::Mode::kAsk ? presenter.outcome() : DataSetAsker::Outcome::kNowhere;
  switch (outcome) {
    case DataSetAsker::Outcome::kNoDisplay:
      ThrowDataError("cannot show the data sets of " + install + " in a window: no X display is reachable (DISPLAY); "
                     "use --dialog terminal, or give one of " + entries + " with --data-set FOLDER");
    case DataSetAsker::Outcome::kAsked:
      ThrowDataError("no data set of " + install + " was chosen; the data sets are " + entries);
    case DataSetAsker::Outcome::kNowhere:
      ThrowDataError("cannot choose a data set of " + install + ": there are several (" + entries +
                     ") and no terminal to ask on; give one with --data-set FOLDER");
  }
}

// The choice failed without a dialog: what of the installation's tables
// stood in the way.
[[noreturn]] void ThrowChoiceFailed(const std::string& install, const std::string& folder) {
  std::string users = install + "\\cfg";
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

std::string DataSetKey(const std::string& folder) {
  std::string key = afx::AsciiLowered(folder);
  if (!key.empty() && (key.back() == '\\' || key.back() == '/')) key.pop_back();
  return key;
}

DataSetChoice ChooseDataSet(CFennParam& param, const std::string& install, const std::optional<std::string>& answer,
                            DataSetAsker* asker) {
  using Mode = DataSetPresenter::Mode;
  Mode mode = answer ? Mode::kAnswer : asker != nullptr ? Mode::kAsk : Mode::kNone;
  DataSetPresenter presenter(mode, answer.value_or(""), asker);
  int result;
  {
    afx::ScopedDialogPresenter scope(&presenter);
    result = param.SetAktiPodmiotDane("");
  }
  DataSetChoice choice;
  choice.folder = param.GetDbfsPath().str();
  choice.offered = presenter.offered();
  if (presenter.ran() && result != 0) ThrowNothingChosen(presenter, install, answer);
  if (result != 0) ThrowChoiceFailed(install, choice.folder);
  if (answer && !presenter.ran() && !SameFolders(DataSetKey(choice.folder), DataSetKey(*answer))) {
    ThrowDataError("no data set '" + *answer + "' in " + install + ": the only data set is '" + choice.folder +
                   "' (folders named in CFG/USERS that do not open are left out; a path with a drive letter needs "
                   "--drive L=FOLDER)");
  }
  choice.company = param.GetPodmiotName().str();
  return choice;
}

std::vector<std::string> ListDataSets(CFennParam& param, const std::string& install) {
  DataSetPresenter presenter(DataSetPresenter::Mode::kNone, "", nullptr);
  int result;
  {
    afx::ScopedDialogPresenter scope(&presenter);
    result = param.SetAktiPodmiotDane("");
  }
  if (presenter.ran()) return presenter.offered();
  if (result != 0) {
    std::string why = ProbeTable(install + "\\cfg", "USERS");
    if (!why.empty()) ThrowDataError("cannot read the data sets of " + install + ": " + why);
    ThrowDataError("listing the data sets of " + install + " failed; check its tables with: tras table " +
                   ShellPath(install + "\\cfg") + " USERS");
  }
  return {param.GetDbfsPath().str()};
}

}  // namespace tras_host
