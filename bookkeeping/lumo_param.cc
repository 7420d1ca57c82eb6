#include "bookkeeping/lumo_param.h"

#include "periods/lumo_periods.h"
#include "platform/dao/dao_exception.h"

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

}  // namespace

CLumoParam::CLumoParam() = default;

CLumoParam::~CLumoParam() = default;

CTrasRecordset* CLumoParam::OpenPodmiotySet() { return OpenPodmiotySetShared(); }

CString CLumoParam::GetNextPodmiotName(int position) {
  CTrasRecordset* set = OpenPodmiotySetAtRow(position);
  return set == nullptr ? CString() : SelectionFolder(EntityNumber(*set));
}

int CLumoParam::SetAktiPodmiotDane(CString folder) {
  CTrasRecordset::m_pParam = this;
  const ScanEnd end = ScanPodmioty(ScanFailure::kSilent, [&](CTrasRecordset& set) {
    const LONG number = EntityNumber(set);
    CString candidate = SelectionFolder(number);
    if (candidate.Compare(folder.GetString()) != 0) return true;
    // The number and the folder are stored before the name is read, so a
    // failure reading the name leaves them set.
    m_lPodmiotID = number;
    m_strPodmiotFolder = candidate;
    CString name;
    set.GetFieldValue("nazwa", name);
    m_strPodmiotName = name;
    return false;
  });
  return end == ScanEnd::kFailed ? -1 : 0;
}

namespace {

// The folder of the current row in the listing form.
CString ListedFolder(CTrasRecordset& set) { return ListingFolder(EntityNumber(set)); }

}  // namespace

int CLumoParam::GetIloscPodmiotow(CArray<CString, CString>* pList) {
  return ListAllPodmioty(pList, ListEmptying::kAlways, ListedFolder);
}

int CLumoParam::GetIloscNiePrzeniesionych(CArray<CString, CString>* pList) {
  return ListPendingPodmioty(pList, ListEmptying::kNever, ListedFolder);
}

int CLumoParam::LadujOkresy(CArray<_tagROKINFO, _tagROKINFO>& okresy) {
  return LoadLumoPeriods(YearFilter{m_nFiltrRoku, m_nRokOd}, okresy);
}
