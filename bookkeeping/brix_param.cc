#include "bookkeeping/brix_param.h"

#include <string>

#include "imports/veltools/vel_string.h"
#include "periods/brix_periods.h"
#include "platform/dao/dao_exception.h"

namespace {

// The folder text of the current row as the listings read it.
CString ListedFolder(CTrasRecordset& set) { return set.GetCString("PO_NAZWAK"); }

// The folder text of the current row as position and selection read it: the
// same field through the text reader, so that all three give one text.
CString StoredFolder(CTrasRecordset& set) {
  CVelString folder;
  set.GetFieldValue("po_Nazwak", static_cast<CString&>(folder));
  return folder;
}

// Whether a folder text from the entity table names the entity's folder
// inside dbfs: one folder directly below it, or the empty text, which names
// dbfs itself (the entity's tables and marker then lie there). The text
// becomes a path component of the entity's tables and of its transfer
// marker; "." or "..", or a text with a path separator, would name a folder
// elsewhere.
bool NamesFolderInside(const CString& folder) {
  const std::string& text = folder.str();
  if (text == "." || text == "..") return false;
  return text.find_first_of("\\/") == std::string::npos;
}

}  // namespace

CBrixParam::CBrixParam() {
  m_nRezerwa1 = 0;
  m_nRezerwa2 = 0;
}

CBrixParam::~CBrixParam() = default;

CTrasRecordset* CBrixParam::OpenPodmiotySet() { return OpenPodmiotySetShared(); }

CString CBrixParam::GetNextPodmiotName(int position) {
  CTrasRecordset* set = OpenPodmiotySetAtRow(position);
  return set == nullptr ? CString() : StoredFolder(*set);
}

int CBrixParam::SetAktiPodmiotDane(CString folder) {
  CTrasRecordset::m_pParam = this;
  bool refused = false;
  const ScanEnd end = ScanPodmioty(ScanFailure::kSilent, [&](CTrasRecordset& set) {
    CString stored = StoredFolder(set);
    if (stored.str() != folder.str()) return true;
    if (!NamesFolderInside(stored)) {
      refused = true;
      return false;
    }
    // The folder is stored before the name is read, so a failure reading
    // the name leaves it set.
    m_strPodmiotFolder = stored;
    CVelString name;
    set.GetFieldValue("po_Nazwa", static_cast<CString&>(name));
    m_strPodmiotName = name;
    return false;
  });
  return end == ScanEnd::kFailed || refused ? -1 : 0;
}

namespace {

// A listed text that names no folder of its own is pending without a look
// for its marker (see GetIloscNiePrzeniesionych).
bool HasNoFolderOfItsOwn(const CString& folder) { return !NamesFolderInside(folder); }

}  // namespace

int CBrixParam::GetIloscPodmiotow(CArray<CString, CString>* pList) {
  return ListAllPodmioty(pList, ListEmptying::kWhenRows, ListedFolder);
}

int CBrixParam::GetIloscNiePrzeniesionych(CArray<CString, CString>* pList) {
  return ListPendingPodmioty(pList, ListEmptying::kWhenRows, ListedFolder, HasNoFolderOfItsOwn);
}

int CBrixParam::LadujOkresy(CArray<_tagROKINFO, _tagROKINFO>& okresy) {
  return LoadBrixPeriods(YearFilter{m_nFiltrRoku, m_nRokOd}, okresy);
}
