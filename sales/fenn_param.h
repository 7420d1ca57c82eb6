// CFennParam: the parameters of source 3, the sales program. Its data lives
// in data sets: folders of tables, one company each, named by the rows of
// the installation's "users" table (in its "cfg" folder). SetAktiPodmiotDane
// finds which of the named folders really open as a data set, lets the user
// choose one when there are several (CWyborZestawuDlg), keeps the choice and
// reads the company name from the data set's "owner" table. From the first
// folder that opens on, the object is in the data-set mode for good, and
// every folder question is answered from the chosen data set; before that,
// from the default folder, the installation's "dbfs". The source has no
// accounting periods.
#pragma once

#include "core/tras_param.h"
#include "core/tras_recordset.h"
#include "platform/afx/array.h"
#include "platform/afx/cstring.h"

class AFX_EXPORT CFennParam : public CTrasParam {
 public:
  CFennParam();
  ~CFennParam() override;

  // Data-set mode: m_strZestawDanych (empty while no choice has been made).
  // Default-folder mode: m_strPath + "\dbfs".
  CString GetDbfsPath() override;
  // GetDbfsPath(): a data set has no company subfolder.
  CString GetPodmiotPath() override;
  // GetDbfsPath() + "\archiw".
  CString GetArchiwPath() override;
  // Always "": the source's tables carry no year.
  CString GetAktYear() override;
  // Empties the array and frees its storage; 0. Touches no database.
  int LadujOkresy(CArray<_tagROKINFO, _tagROKINFO>& okresy) override;
  // Makes this object the current source of all recordsets, finds the data
  // sets named in "users", chooses one (through the dialog when there is
  // more than one candidate) and reads its company name into
  // m_strPodmiotName. The argument is not used. 0 on success; -1 when
  // "users" cannot be read, the dialog is cancelled or cannot be shown, or
  // the chosen folder's "owner" cannot be read, and on any other exception.
  // Folders that do not open are skipped without a message.
  int SetAktiPodmiotDane(CString folder) override;
  // The company name ("fi_nazwa" of the first row of "owner") of the folder
  // that the current source's GetDbfsPath gives; "" when the engine fails.
  // The argument is not used; m_strPodmiotName is not changed.
  CString GetNextPodmiotName(int position) override;

 protected:
  BYTE m_bZestawDanych;       // 1 once a folder of "users" has opened as a data set
  CString m_strZestawDanych;  // the chosen data set, as the candidate list held it

 private:
  // Appends to candidates, in the order of the rows of `users` from the one
  // the set stands on, every folder named in "US_PTH2DBF" that opens as a
  // data set, in lower case and without one trailing separator, unless an
  // entry equal to it (with "\" and "/" alike) is there already; sets
  // m_bZestawDanych at the first that opens. A text without a drive is taken
  // on the installation's drive (rooted) or below the installation folder
  // (relative), and refused where that cannot keep it inside (fenn_param.cc,
  // DataSetFolder). Empty texts, refused ones and folders that do not open
  // are passed over; engine failures of the rows pass to the caller.
  void AddDataSets(CTrasRecordset& users, CArray<CString, CString>& candidates);
};
