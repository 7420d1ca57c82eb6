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
//
// The rows of CFG/USERS that become no data set (CFennParam::GetPassedOver)
// are named with their reason, so that no company leaves a migration
// without a word: as warnings, or by the caller in words of its own.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sales/fenn_param.h"

namespace afx {
class DialogSession;
}

namespace tras_host {

class OutputStream;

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
  // The rows of CFG/USERS that became no data set.
  std::vector<CFennPassedOver> passed_over;
};

// "users of C:\FENN: row 5 names C:\FENN\DANE\X, which is left out: there
// is no such folder" (no "warning: "): why a row became no data set.
std::string PassedOverText(const std::string& install, const CFennPassedOver& row);
// "users of C:\FENN name data sets on drive C:, which no --drive maps; they
// are left out (give --drive C=FOLDER)": the rows of one unmapped drive.
std::string UnmappedDriveText(const std::string& install, char drive);
// The drives that rows passed over for want of a mapping name, each once,
// in the order of the rows.
std::string UnmappedDrives(const std::vector<CFennPassedOver>& rows);
// Warns of each row, the rows of an unmapped drive once for their drive;
// after what flush_first holds, when it is given.
void WarnOfPassedOver(const std::string& install, const std::vector<CFennPassedOver>& rows,
                      OutputStream* flush_first = nullptr);

// Whether ChooseDataSet and ListDataSets warn of the rows passed over as
// soon as they are known (before the user is asked, before any error), or
// leave them to the caller (DataSetChoice::passed_over, DataSetList).
enum class PassedOverReport { kWarn, kQuiet };

// The text an entry is compared in: lower case (ASCII, as the library
// lowers it), one trailing "\" or "/" removed.
std::string DataSetKey(const std::string& folder);

// Runs SetAktiPodmiotDane of param (its database open) with the dialog
// answered as above, and returns the choice; asker (may be null: nowhere
// to ask) is used only without an answer. Throws a data error when "users" cannot be read,
// no entry equals the answer (also when there was only one data set and it
// is another), no choice could be made, the user cancelled, a window was
// asked for and no display is reachable, or the company name cannot be read.
// The rows passed over are warned of as report says, after what flush_first
// holds.
DataSetChoice ChooseDataSet(CFennParam& param, const std::string& install, const std::optional<std::string>& answer,
                            DataSetAsker* asker = nullptr, PassedOverReport report = PassedOverReport::kWarn,
                            OutputStream* flush_first = nullptr);

struct DataSetList {
  std::vector<std::string> sets;
  std::vector<CFennPassedOver> passed_over;
};

// The data sets of the installation, as the dialog would offer them (the
// one data set when there is no choice to make), and the rows passed over
// (warned of as ChooseDataSet does); param is left with no data set chosen
// that a caller may rely on. Throws a data error when "users" cannot be
// read.
DataSetList ListDataSets(CFennParam& param, const std::string& install,
                         PassedOverReport report = PassedOverReport::kWarn, OutputStream* flush_first = nullptr);

// A data set of the list as the library answers for it once chosen: its
// folders and its company, told for each of many data sets without the
// discovery and the dialog of the library again for each (which would make
// the work grow with the square of their number).
struct DataSetFacts {
  std::string folder;   // as GetDbfsPath gives it
  std::string archive;  // as GetArchiwPath gives it
  std::string company;
};
// A parameters object of source 3 in the data-set mode on `set`, an entry of
// ListDataSets, as SetAktiPodmiotDane leaves it once that entry is chosen
// (the current source of all recordsets), and its facts into *facts: for
// each of many data sets without the discovery and dialog again. Throws a
// data error when the installation does not open or the company cannot be
// read.
std::unique_ptr<CFennParam> OpenListedDataSet(const std::string& install, const std::string& set, DataSetFacts* facts);

class DataSetReader {
 public:
  // Throws a data error when the installation does not open.
  explicit DataSetReader(const std::string& install);
  ~DataSetReader();
  // The facts of data set `set` (an entry of ListDataSets). Throws a data
  // error when its company cannot be read.
  DataSetFacts Read(const std::string& set);

  class View;

 private:
  std::string install_;
  std::unique_ptr<View> view_;
};

}  // namespace tras_host
