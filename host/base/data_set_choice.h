// Choosing the data set of a source-3 installation. The library asks
// through its selection dialog when the "users" table names more than one
// data set; the host answers that dialog in one of two ways:
// - with an answer (tras: --data-set FOLDER): the entry equal to it, else
//   the one equal to it with "\\" and "/" alike, without regard to case and
//   without one trailing separator (the list holds its entries so), is
//   selected and OK pressed; when no entry is equal the dialog is cancelled
//   and the error lists the entries;
// - otherwise through the host's DataSetAsker, which asks the user where it
//   can (tras: a window or the terminal), or nowhere (no asker): the error
//   then lists the entries and tells how to choose.
#pragma once

#include <optional>
#include <string>
#include <vector>

class CFennParam;

namespace afx {
class DialogSession;
}

namespace tras_host {

// How a host asks its user to choose among the data sets.
class DataSetAsker {
 public:
  enum class Outcome {
    kAsked,      // the user saw the dialog and answered it (or cancelled)
    kNoDisplay,  // a window was wanted and no display is reachable
    kNowhere,    // there is no one to ask
  };
  virtual ~DataSetAsker() = default;
  // Runs session with the user, or escapes it (Escape) and says why not.
  virtual Outcome Ask(afx::DialogSession& session) = 0;
};

struct DataSetChoice {
  std::string folder;  // the chosen data set, as the library holds it
  std::string company;
  // The entries the dialog offered, in its order; empty when no dialog was
  // needed (one data set).
  std::vector<std::string> offered;
};

// The text an entry is compared in: lower case (ASCII, as the library
// lowers it), one trailing "\" or "/" removed.
std::string DataSetKey(const std::string& folder);

// Runs SetAktiPodmiotDane of param (its database open) with the dialog
// answered as above, and returns the choice; asker (may be null: nowhere
// to ask) is used only without an answer. Throws a data error when "users" cannot be read,
// no entry equals the answer (also when there was only one data set and it
// is another), no choice could be made, the user cancelled, a window was
// asked for and no display is reachable, or the company name cannot be read.
DataSetChoice ChooseDataSet(CFennParam& param, const std::string& install, const std::optional<std::string>& answer,
                            DataSetAsker* asker = nullptr);

// The data sets of the installation, as the dialog would offer them (the
// one data set when there is no choice to make); param is left with no data
// set chosen that a caller may rely on. Throws a data error when "users"
// cannot be read.
std::vector<std::string> ListDataSets(CFennParam& param, const std::string& install);

}  // namespace tras_host
