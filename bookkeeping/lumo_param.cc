#include "bookkeeping/lumo_param.h"

#include "periods/lumo_periods.h"
#include "platform/afx/message_box.h"
#include "platform/dao/dao_exception.h"
#include "res/resource.h"

namespace {

// The entity number of the current row: "symbol" read as a number and cut
// toward zero to 32 bits. A value outside that range has no entity number
// and fails the row like any other read (CDaoException 3464).
LONG EntityNumber(CTrasRecordset& set) { return set.GetLong("symbol"); }

// The folder name that the listings hand out: "firm" and the number with at
// least four digits, all of them kept ("firm0007", "firm12345", "firm-0005").
CString ListingFolder(LONG number) {
  CString folder;
  folder.Format("firm%.4ld", static_cast<long>(number));
  return folder;
}

// The folder name by which an entity is fetched and selected: only the last
// four characters of the number's "%.4ld" form ("firm0007", "firm2345",
// "firm0005"). Below 0 and above 9999 it differs from the listing form;
// hosts and stored folder names depend on both as they are.
CString SelectionFolder(LONG number) {
  CString digits;
  digits.Format("%.4ld", static_cast<long>(number));
  CString folder;
  folder.Format("firm%s", digits.Right(4).GetString());
  return folder;
}

// The message of an entity table that cannot be read to its end.
void ShowNoAccess() { AfxMessageBox(IDS_BRAK_DOSTEPU, MB_OK, static_cast<UINT>(-1)); }

}  // namespace

CLumoParam::CLumoParam() = default;

CLumoParam::~CLumoParam() = default;

CTrasRecordset* CLumoParam::OpenPodmiotySet() { return OpenPodmiotySetShared(); }

CString CLumoParam::GetNextPodmiotName(int position) {
  CTrasRecordset* set = OpenPodmiotySet();
  if (set == nullptr || set->GetRecordCount() == 0) return CString();
  set->MoveFirst();
  for (int i = 0; i < position; ++i) set->MoveNext();
  return SelectionFolder(EntityNumber(*set));
}

int CLumoParam::SetAktiPodmiotDane(CString folder) {
  CTrasRecordset::m_pParam = this;
  int result = 0;
  try {
    CTrasRecordset* set = OpenPodmiotySet();
    if (set == nullptr || set->GetRecordCount() == 0) return result;
    set->MoveFirst();
    bool found = false;
    while (!found && !set->IsEOF()) {
      LONG number = EntityNumber(*set);
      CString candidate = SelectionFolder(number);
      if (candidate.Compare(folder.GetString()) == 0) {
        // The number and the folder are stored before the name is read, so
        // a failure reading the name leaves them set.
        m_lPodmiotID = number;
        m_strPodmiotFolder = candidate;
        CString name;
        set->GetFieldValue("nazwa", name);
        m_strPodmiotName = name;
        found = true;
      } else {
        set->MoveNext();
      }
    }
  } catch (CDaoException* e) {
    e->Delete();
    result = -1;
  }
  return result;
}

int CLumoParam::GetIloscPodmiotow(CArray<CString, CString>* pList) {
  int result = 0;
  try {
    CTrasRecordset* set = OpenPodmiotySet();
    pList->RemoveAll();
    if (set != nullptr && set->GetRecordCount() != 0) {
      set->MoveFirst();
      while (!set->IsEOF()) {
        pList->Add(ListingFolder(EntityNumber(*set)));
        set->MoveNext();
      }
      // At the end the count is complete: it equals the rows listed.
      result = static_cast<int>(set->GetRecordCount());
    }
  } catch (CDaoException* e) {
    ShowNoAccess();
    e->Delete();
    result = 0;
  }
  return result;
}

int CLumoParam::GetIloscNiePrzeniesionych(CArray<CString, CString>* pList) {
  int count = 0;
  try {
    CTrasRecordset* set = OpenPodmiotySet();
    if (set == nullptr || set->GetRecordCount() == 0) return 0;
    set->MoveFirst();
    while (!set->IsEOF()) {
      CString folder = ListingFolder(EntityNumber(*set));
      if (PodmiotNiePrzeniesiony(folder)) {
        ++count;
        pList->Add(folder);
      }
      set->MoveNext();
    }
  } catch (CDaoException* e) {
    ShowNoAccess();
    e->Delete();
  }
  return count;
}

int CLumoParam::LadujOkresy(CArray<_tagROKINFO, _tagROKINFO>& okresy) {
  return LoadLumoPeriods(YearFilter{m_nFiltrRoku, m_nRokOd}, okresy);
}
