/*
 * Builds the folder paths of a bookkeeping source and runs the passes over its entity table. The
 * listings hand ScanPodmioty a visitor for the rows and a callback that may empty the caller's
 * list first; ScanPodmioty opens the set through the virtual OpenPodmiotySet and turns engine
 * exceptions into a ScanEnd. All operations share the one recordset in m_pPodmiotySet, so starting
 * another of them from inside a visitor would move or close the set being scanned.
 */
#include "bookkeeping/ksiegowosc_param.h"

#include "platform/afx/file_find.h"
#include "platform/afx/message_box.h"
#include "platform/dao/dao_exception.h"
#include "res/resource.h"

namespace {

// The message of an entity table that cannot be read to its end.
void ShowNoAccess() { AfxMessageBox(IDS_BRAK_DOSTEPU, MB_OK, static_cast<UINT>(-1)); }

}  // namespace

CKsiegowoscParam::CKsiegowoscParam()
    : m_nFiltrRoku(0), m_nRokOd(0), m_nRezerwa1(0), m_nRezerwa2(0), m_pPodmiotySet(nullptr) {}

CKsiegowoscParam::~CKsiegowoscParam() {
  if (m_pPodmiotySet != nullptr) {
    delete m_pPodmiotySet;
    m_pPodmiotySet = nullptr;
  }
}

CString CKsiegowoscParam::GetDbfsPath() { return m_strPath + "\\dbfs"; }

// With m_strPath "C:\fk" and folder "firm0007" this is "C:\fk\dbfs\firm0007"; an empty folder
// leaves the path ending in a backslash.
CString CKsiegowoscParam::GetPodmiotPath() { return GetDbfsPath() + "\\" + m_strPodmiotFolder; }

CString CKsiegowoscParam::GetArchiwPath() { return CString(); }

// "2024" gives "24".
CString CKsiegowoscParam::GetAktYear() { return m_strAktiYear.Right(2); }

int CKsiegowoscParam::GetIloscNiePrzeniesionych(CArray<CString, CString>*) { return 0; }

// Only the marker's presence counts; its contents are not read.
bool CKsiegowoscParam::PodmiotNiePrzeniesiony(CString folder) {
  CString path = GetDbfsPath() + "\\" + folder + "\\" + "kv.tras";
  CFileFind finder;
  return !finder.FindFile(path, 0);
}

CTrasRecordset* CKsiegowoscParam::OpenPodmiotySetShared() {
  try {
    if (m_pPodmiotySet == nullptr) {
      m_pPodmiotySet = new CTrasRecordset(GetSourceDatabase());
      CTrasRecordset::m_pParam = this;
    } else if (m_pPodmiotySet->IsOpen()) {
      m_pPodmiotySet->Close();
    }
    m_pPodmiotySet->OpenCommonPodmiotRecordset("podmioty");
    return m_pPodmiotySet;
  } catch (CDaoException* e) {
    e->Delete();
    // The pointer is still null if the constructor threw, and deleting null does nothing. Clearing
    // it makes the next call create a new set and claim m_pParam again.
    delete m_pPodmiotySet;
    m_pPodmiotySet = nullptr;
    return nullptr;
  }
}

// OpenPodmiotySetShared catches its own engine failure and returns null, so a table that cannot be
// opened ends as kNoRows without a message. kFailed comes from failures after that, in counting,
// moving or visiting.
CKsiegowoscParam::ScanEnd CKsiegowoscParam::ScanPodmioty(ScanFailure failure,
                                                         const std::function<bool(CTrasRecordset&)>& visit,
                                                         const std::function<void(bool has_rows)>& opened) {
  try {
    CTrasRecordset* set = OpenPodmiotySet();
    const bool has_rows = set != nullptr && set->GetRecordCount() != 0;
    // Runs before the first visit, so a list is emptied before rows are added. If GetRecordCount
    // throws, it is not reached and even kAlways leaves the list as it was.
    if (opened) opened(has_rows);
    if (!has_rows) return ScanEnd::kNoRows;
    set->MoveFirst();
    while (!set->IsEOF()) {
      if (!visit(*set)) return ScanEnd::kStopped;
      set->MoveNext();
    }
    return ScanEnd::kEnd;
  } catch (CDaoException* e) {
    if (failure == ScanFailure::kShowNoAccess) ShowNoAccess();
    e->Delete();
    return ScanEnd::kFailed;
  }
}

bool CKsiegowoscParam::EmptiesNow(ListEmptying emptying, bool has_rows) {
  return emptying == ListEmptying::kAlways || (emptying == ListEmptying::kWhenRows && has_rows);
}

int CKsiegowoscParam::ListAllPodmioty(CArray<CString, CString>* pList, ListEmptying emptying,
                                      FolderOfRow folder_of) {
  int rows = 0;
  const ScanEnd end = ScanPodmioty(
      ScanFailure::kShowNoAccess,
      [&](CTrasRecordset& set) {
        pList->Add(folder_of(set));
        ++rows;
        return true;
      },
      [&](bool has_rows) {
        if (EmptiesNow(emptying, has_rows)) pList->RemoveAll();
      });
  // Once the end is reached, the rows listed are the set's record count.
  return end == ScanEnd::kEnd ? rows : 0;
}

int CKsiegowoscParam::ListPendingPodmioty(CArray<CString, CString>* pList, ListEmptying emptying,
                                          FolderOfRow folder_of, ListedUnchecked unchecked) {
  int count = 0;
  ScanPodmioty(
      ScanFailure::kShowNoAccess,
      [&](CTrasRecordset& set) {
        CString folder = folder_of(set);
        // unchecked is asked first, so a folder text it accepts, such as "..", is never made into
        // a path. The count covers this call's additions only: two pending folders added to a list
        // of three return 2.
        if ((unchecked != nullptr && unchecked(folder)) || PodmiotNiePrzeniesiony(folder)) {
          ++count;
          pList->Add(folder);
        }
        return true;
      },
      [&](bool has_rows) {
        if (EmptiesNow(emptying, has_rows)) pList->RemoveAll();
      });
  return count;
}

CTrasRecordset* CKsiegowoscParam::OpenPodmiotySetAtRow(int position) {
  CTrasRecordset* set = OpenPodmiotySet();
  if (set == nullptr || set->GetRecordCount() == 0) return nullptr;
  set->MoveFirst();
  // Each call reopens the set and walks from the first row, so fetching 100 entities by position
  // takes 100 openings and 4950 moves.
  for (int i = 0; i < position; ++i) set->MoveNext();
  return set;
}
