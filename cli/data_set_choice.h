// Choosing the data set of a source-3 installation. The library asks
// through its selection dialog when the "users" table names more than one
// data set; this program answers that dialog in one of three ways:
// - --data-set FOLDER: the entry equal to FOLDER, else the one equal to it
//   with "\\" and "/" alike, without regard to case and without one trailing
//   separator (the list holds its entries so), is selected and OK pressed; when no entry is equal the dialog is cancelled
//   and the error lists the entries;
// - otherwise the user is asked where the host can ask (--dialog): in a
//   window (the window presenter) on the X display; on a terminal (the
//   terminal presenter, reading standard input and showing the dialog on
//   standard error, so that standard output keeps only data); or nowhere,
//   and the error lists the entries and tells how to choose. By default a
//   window when a display is reachable, else the terminal when standard
//   input and standard error are both terminals, else nowhere.
#pragma once

#include <optional>
#include <string>
#include <vector>

class CFennParam;

namespace tras_cli {

// Where the user is asked.
enum class DialogPlace { kAutomatic, kWindow, kTerminal, kNone };

// "window", "terminal" or "none"; throws a usage error for anything else.
DialogPlace ParseDialogPlace(const std::string& text);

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
// answered as above, and returns the choice. answer is the --data-set value,
// place the --dialog one. Throws a data error when "users" cannot be read,
// no entry equals the answer (also when there was only one data set and it
// is another), no choice could be made, the user cancelled, a window was
// asked for and no display is reachable, or the company name cannot be read.
DataSetChoice ChooseDataSet(CFennParam& param, const std::string& install, const std::optional<std::string>& answer,
                            DialogPlace place = DialogPlace::kAutomatic);

// The data sets of the installation, as the dialog would offer them (the
// one data set when there is no choice to make); param is left with no data
// set chosen that a caller may rely on. Throws a data error when "users"
// cannot be read.
std::vector<std::string> ListDataSets(CFennParam& param, const std::string& install);

}  // namespace tras_cli
