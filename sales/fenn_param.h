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

#include <vector>

#include "core/tras_param.h"
#include "core/tras_recordset.h"
#include "platform/afx/array.h"
#include "platform/afx/cstring.h"

// Our own addition: a row of "users" that named a folder and did not become
// a data set in the last SetAktiPodmiotDane, and why, for a host to tell its
// user (the library shows no message of its own).
struct AFX_EXPORT CFennPassedOver {
  enum Reason {
    kOutside,           // the folder lies outside the installation folder
    kControlCharacter,  // its text holds a control character (TAB, LF, ESC, ...)
    kUnusableCharacter, // its text holds "]" or ";", which no connect text carries
    kUnmappedDrive,     // its drive letter stands for no folder here
    kNoFolder,          // there is no such folder
    kNotReadable,       // the system refuses access to it, or fails reading it
    kNoOwner,           // the folder holds no "owner" table: it is no data set
    kOwnerUnreadable,   // its "owner" table does not open (damaged)
    kDuplicate,         // it names the data set of an earlier row
  };
  int m_nRow = 0;         // 1-based, in the order "users" delivers its rows
  CString m_strStored;    // the "US_PTH2DBF" text as stored
  CString m_strFolder;    // the folder tried, as the library names it; empty when refused before
  Reason m_nReason = kNoFolder;
  CString m_strDetail;    // the engine's account, where it gave one
  int m_nSameAsRow = 0;   // kDuplicate: the row of the data set it names
};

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
  // Folders that do not open are skipped without a message; which were
  // skipped, and why, GetPassedOver tells.
  int SetAktiPodmiotDane(CString folder) override;
  // The company name ("fi_nazwa" of the first row of "owner") of the folder
  // that the current source's GetDbfsPath gives; "" when the engine fails.
  // The argument is not used; m_strPodmiotName is not changed.
  CString GetNextPodmiotName(int position) override;

  // Our own addition: the rows of "users" with a folder text that the last
  // SetAktiPodmiotDane passed over, in their order (empty texts are none).
  const std::vector<CFennPassedOver>& GetPassedOver() const { return m_passedOver; }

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
  // (relative); whatever its form, a folder outside the installation folder
  // is refused (fenn_param.cc, ReachOf). Empty texts, refused ones and
  // folders that do not open are passed over, each but the empty ones noted
  // in m_passedOver; engine failures of the rows pass to the caller.
  void AddDataSets(CTrasRecordset& users, CArray<CString, CString>& candidates);

  std::vector<CFennPassedOver> m_passedOver;
};
