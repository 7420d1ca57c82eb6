/*
 * Steers the library's own choice of a data set: a presenter is put in place, SetAktiPodmiotDane
 * runs, and if it opens its dialog the presenter answers it, hands it to the host's asker or
 * cancels it. What the presenter recorded, together with the result code, then decides between a
 * choice and an error. Rows of the users table that became no data set are worded here too, and
 * are reported ahead of those errors unless the caller does it. A second path goes straight to a
 * listed data set by setting the library's members, without the dialog.
 */
#include "host/base/data_set_choice.h"

#include <functional>

#include "host/base/diagnostics.h"
#include "host/base/host_error.h"
#include "host/base/shell_words.h"
#include "host/base/source_session.h"
#include "host/base/warning.h"
#include "platform/afx/ascii.h"
#include "platform/afx/dialog_presenter.h"
#include "platform/afx/file_system.h"
#include "platform/afx/message_box.h"
#include "res/resource.h"
#include "sales/fenn_param.h"

namespace tras_host {
namespace {

// Gives 'A', 'B' for the error texts; no entries give an empty text.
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
  // Folding swaps characters one for one, so the lengths must agree. A trailing separator
  // therefore counts as a difference, and callers take it off the answer with DataSetKey.
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (fold(a[i]) != fold(b[i])) return false;
  }
  return true;
}

// Answers the selection dialog for the host, and remembers what it offered.
class DataSetPresenter : public afx::DialogPresenter {
 public:
  // kAnswer uses the answer text and kAsk needs an asker that is not null; kNone only notes the
  // entries and cancels.
  enum class Mode { kAnswer, kAsk, kNone };

  // before_asking: called once, before the user is asked (may be empty).
  DataSetPresenter(Mode mode, std::string answer, DataSetAsker* asker, std::function<void()> before_asking = {})
      : mode_(mode), answer_(std::move(answer)), asker_(asker), before_asking_(std::move(before_asking)) {}

  // Called while SetAktiPodmiotDane is running. The entries are copied before the dialog is
  // answered, so that an error can still list them after a cancel.
  void Run(afx::DialogSession& session) override {
    ran_ = true;
    if (before_asking_) {
      before_asking_();
      // Cleared so that a second dialog under the same presenter does not call it again.
      before_asking_ = nullptr;
    }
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
            // The answer "C:/FENN/DANE/A/" fails the exact pass against "c:\fenn\dane\a". In the
            // second pass DataSetKey makes it "c:/fenn/dane/a", and SameFolders takes the slashes
            // as equal.
            if (exact ? offered_[i] == answer_ : SameFolders(offered_[i], DataSetKey(answer_))) {
              // The position in offered_ is the position in the list, so the order must be kept.
              // Only a selection and an OK that both succeed count as a match; otherwise the
              // search goes on.
              matched_ = session.Select(IDC_ZESTAWY, static_cast<int>(i)) && session.Press(IDOK);
              if (matched_) return;
            }
          }
        }
        // No entry took the answer. matched_ stays false, which tells ThrowNothingChosen to name
        // the entries.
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
  std::function<void()> before_asking_;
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
  // An outcome is recorded only by an asker; without one the case is the same as having nowhere to
  // ask.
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
  // Goes from the users table to the OWNER table of the folder, and the first thing found wrong
  // gives the message. When nothing is found, the last throw still ends the function, as
  // [[noreturn]] demands.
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

// Only one trailing separator goes, and those inside stay as they are: "C:\FENN\" gives "c:\fenn"
// and "C:/FENN" gives "c:/fenn". Comparing two keys therefore still needs SameFolders.
std::string DataSetKey(const std::string& folder) {
  std::string key = afx::AsciiLowered(folder);
  if (!key.empty() && (key.back() == '\\' || key.back() == '/')) key.pop_back();
  return key;
}

DataSetChoice ChooseDataSet(CFennParam& param, const std::string& install, const std::optional<std::string>& answer,
                            DataSetAsker* asker, PassedOverReport report, OutputStream* flush_first) {
  using Mode = DataSetPresenter::Mode;
  // An answer wins over an asker, so with both given the user is not asked.
  Mode mode = answer ? Mode::kAnswer : asker != nullptr ? Mode::kAsk : Mode::kNone;
  // The rows passed over are told before the user is asked, where a dialog
  // asks; else once the library is done.
  bool warned = report == PassedOverReport::kQuiet;
  // Called from the presenter when a dialog opens and again after the library returns; the flag
  // lets only the first call write. With kQuiet it starts out true and nothing is written. The
  // rows are fetched at the time of the call, not when the lambda is made.
  auto warn = [&] {
    if (!warned) WarnOfPassedOver(install, param.GetPassedOver(), flush_first);
    warned = true;
  };
  DataSetPresenter presenter(mode, answer.value_or(""), asker, warn);
  int result;
  {
    // The presenter serves this one call. It is declared outside the block because its record is
    // read afterwards.
    afx::ScopedDialogPresenter scope(&presenter);
    result = param.SetAktiPodmiotDane("");
  }
  warn();
  DataSetChoice choice;
  choice.folder = param.GetDbfsPath().str();
  choice.offered = presenter.offered();
  choice.passed_over = param.GetPassedOver();
  // Returns when the answer matched an entry and the library failed all the same; the next line
  // then looks for the cause in the tables.
  if (presenter.ran() && result != 0) ThrowNothingChosen(presenter, install, answer);
  if (result != 0) ThrowChoiceFailed(install, choice.folder);
  // With a single data set no dialog opens, so the answer has not been compared with anything yet.
  // Without this test, an answer naming another folder would quietly give the only one there is.
  if (answer && !presenter.ran() && !SameFolders(DataSetKey(choice.folder), DataSetKey(*answer))) {
    ThrowDataError("no data set '" + *answer + "' in " + install + ": the only data set is '" + choice.folder +
                   "' (folders named in CFG/USERS that do not open are left out; a path with a drive letter needs "
                   "--drive L=FOLDER)");
  }
  choice.company = param.GetPodmiotName().str();
  return choice;
}

DataSetList ListDataSets(CFennParam& param, const std::string& install, PassedOverReport report,
                         OutputStream* flush_first) {
  DataSetPresenter presenter(DataSetPresenter::Mode::kNone, "", nullptr);
  int result;
  {
    afx::ScopedDialogPresenter scope(&presenter);
    result = param.SetAktiPodmiotDane("");
  }
  DataSetList list;
  list.passed_over = param.GetPassedOver();
  if (report == PassedOverReport::kWarn) WarnOfPassedOver(install, list.passed_over, flush_first);
  // Tested before the result, because the presenter has cancelled the dialog: the entries are the
  // answer here, whatever the library returned.
  if (presenter.ran()) {
    list.sets = presenter.offered();
    return list;
  }
  if (result != 0) {
    std::string why = ProbeTable(install + "\\cfg", "USERS");
    if (!why.empty()) ThrowDataError("cannot read the data sets of " + install + ": " + why);
    ThrowDataError("listing the data sets of " + install + " failed; check its tables with: tras table " +
                   ShellPath(install + "\\cfg") + " USERS");
  }
  // No dialog and no error: the library has settled on the one data set by itself.
  list.sets = {param.GetDbfsPath().str()};
  return list;
}

std::string PassedOverText(const std::string& install, const CFennPassedOver& row) {
  const std::string start = "users of " + install + ": row " + std::to_string(row.m_nRow) + " names " +
                            row.m_strStored.str();
  const std::string out = ", which is left out: ";
  // The detail goes in brackets after the reason, and leaves no empty brackets when there is none.
  const std::string detail = row.m_strDetail.IsEmpty() ? std::string() : " (" + row.m_strDetail.str() + ")";
  switch (row.m_nReason) {
    case CFennPassedOver::kOutside: return start + out + "it lies outside the installation folder " + install;
    case CFennPassedOver::kControlCharacter: return start + out + "its path holds a control character";
    case CFennPassedOver::kUnusableCharacter:
      return start + out + "its path holds \"]\" or \";\", which the engine cannot take in a folder";
    case CFennPassedOver::kUnmappedDrive: {
      const char drive = afx::fs::SplitPath(row.m_strFolder.str()).drive;
      return start + out + "drive " + drive + ": is mapped to no folder (give --drive " + drive + "=FOLDER)";
    }
    case CFennPassedOver::kNoFolder: return start + out + "there is no such folder";
    case CFennPassedOver::kNotReadable: return start + out + "it cannot be read" + detail;
    case CFennPassedOver::kNoOwner: return start + out + "it holds no OWNER table, so it is no data set";
    case CFennPassedOver::kOwnerUnreadable: return start + out + "its OWNER table does not open" + detail;
    case CFennPassedOver::kDuplicate:
      // This row's data set stays in the list, so the words "left out" are not used: a row 5 that
      // repeats row 2 ends in "the data set of row 2; it is listed once".
      return start + ", the data set of row " + std::to_string(row.m_nSameAsRow) + "; it is listed once";
  }
  return start + out + "it does not open";
}

std::string UnmappedDriveText(const std::string& install, char drive) {
  return std::string("users of ") + install + " name data sets on drive " + drive +
         ":, which no --drive maps; they are left out (give --drive " + drive + "=FOLDER)";
}

// Rows on drives D, C and D give "DC".
std::string UnmappedDrives(const std::vector<CFennPassedOver>& rows) {
  std::string drives;
  for (const CFennPassedOver& row : rows) {
    if (row.m_nReason != CFennPassedOver::kUnmappedDrive) continue;
    const char drive = afx::fs::SplitPath(row.m_strFolder.str()).drive;
    if (drives.find(drive) == std::string::npos) drives += drive;
  }
  return drives;
}

// Drives come first, one line for each however many rows name it; the other rows follow in their
// order, one line each.
void WarnOfPassedOver(const std::string& install, const std::vector<CFennPassedOver>& rows,
                      OutputStream* flush_first) {
  auto warn = [&](const std::string& text) {
    if (flush_first != nullptr) {
      Warn(*flush_first, "warning: " + text);
    } else {
      CurrentDiagnostics().Message("warning: " + text);
    }
  };
  for (char drive : UnmappedDrives(rows)) warn(UnmappedDriveText(install, drive));
  for (const CFennPassedOver& row : rows) {
    if (row.m_nReason != CFennPassedOver::kUnmappedDrive) warn(PassedOverText(install, row));
  }
}

// The library's own answers for one data set, chosen as SetAktiPodmiotDane
// would leave it: a parameters object in the data-set mode on that folder.
class DataSetReader::View : public CFennParam {
 public:
  explicit View(const std::string& install) {
    SetPath(install.c_str());
    if (InitSourceDatabase() != 0) {
      // Called for the error it raises; the general message below is for when it returns.
      OpenSource(SourceKind::kFenn, install);  // says why, as for any command
      ThrowDataError("cannot open the fenn installation " + install);
    }
  }
  // Puts the object on the set by hand: the mode and the folder are assigned first, because the
  // paths and the company name read below depend on them. It can be called again for another set.
  DataSetFacts Choose(const std::string& set) {
    m_bZestawDanych = 1;
    m_strZestawDanych = set.c_str();
    // A temporary recordset will do, since the source given through it holds for all recordsets.
    CTrasRecordset().SetParam(this);
    DataSetFacts facts{GetDbfsPath().str(), GetArchiwPath().str(), GetNextPodmiotName(0).str()};
    // An empty name is also what a failure gives: the table tells which.
    if (facts.company.empty()) {
      std::string why = ProbeTable(facts.folder, "OWNER");
      // When the OWNER table opens, the empty name stands and is returned as the company.
      if (!why.empty()) ThrowDataError("cannot read the company of data set " + facts.folder + ": " + why);
    }
    return facts;
  }
};

// The caller owns the object and must keep it for as long as recordsets use it as their source.
// When the set cannot be read, the exception frees the object and *facts stays unwritten.
std::unique_ptr<CFennParam> OpenListedDataSet(const std::string& install, const std::string& set, DataSetFacts* facts) {
  auto view = std::make_unique<DataSetReader::View>(install);
  *facts = view->Choose(set);
  return view;
}

DataSetReader::DataSetReader(const std::string& install) : install_(install), view_(std::make_unique<View>(install)) {}

// Defined here, where View is complete: destroying the unique_ptr needs the full type, which the
// header only declares.
DataSetReader::~DataSetReader() = default;

// Each call moves the one view to another set. The facts hold strings of their own, so those of
// earlier calls stay usable.
DataSetFacts DataSetReader::Read(const std::string& set) { return view_->Choose(set); }

}  // namespace tras_host
