#include "bookkeeping/brix_param.h"

#include <string>

#include "imports/veltools/vel_string.h"
#include "periods/brix_periods.h"
#include "platform/afx/message_box.h"
#include "platform/dao/dao_exception.h"
#include "res/resource.h"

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

// Whether a folder text from the entity table names one folder directly
// below dbfs. The text becomes a path component of the entity's tables and
// of its transfer marker; an empty text, "." or "..", or one with a path
// separator would name dbfs itself or a folder elsewhere.
bool NamesOneFolder(const CString& folder) {
  const std::string& text = folder.str();
  if (text.empty() || text == "." || text == "..") return false;
  return text.find_first_of("\\/") == std::string::npos;
}

// The message of an entity table that cannot be read to its end.
void ShowNoAccess() { AfxMessageBox(IDS_BRAK_DOSTEPU, MB_OK, static_cast<UINT>(-1)); }

}  // namespace

CBrixParam::CBrixParam() {
  m_nRezerwa1 = 0;
  m_nRezerwa2 = 0;
}

CBrixParam::~CBrixParam() = default;

CTrasRecordset* CBrixParam::OpenPodmiotySet() { return OpenPodmiotySetShared(); }

CString CBrixParam::GetNextPodmiotName(int position) {
  CTrasRecordset* set = OpenPodmiotySet();
  if (set == nullptr || set->GetRecordCount() == 0) return CString();
  set->MoveFirst();
  for (int i = 0; i < position; ++i) set->MoveNext();
  return StoredFolder(*set);
}

int CBrixParam::SetAktiPodmiotDane(CString folder) {
  CTrasRecordset::m_pParam = this;
  int result = 0;
  try {
    CTrasRecordset* set = OpenPodmiotySet();
    if (set == nullptr || set->GetRecordCount() == 0) return result;
    set->MoveFirst();
    bool found = false;
    while (!found && !set->IsEOF()) {
      CString stored = StoredFolder(*set);
      if (stored.str() == folder.str()) {
        if (!NamesOneFolder(stored)) return -1;
        // The folder is stored before the name is read, so a failure reading
        // the name leaves it set.
        m_strPodmiotFolder = stored;
        CVelString name;
        set->GetFieldValue("po_Nazwa", static_cast<CString&>(name));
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

int CBrixParam::GetIloscPodmiotow(CArray<CString, CString>* pList) {
  int result = 0;
  try {
    CTrasRecordset* set = OpenPodmiotySet();
    if (set == nullptr || set->GetRecordCount() == 0) return result;
    pList->RemoveAll();
    set->MoveFirst();
    while (!set->IsEOF()) {
      pList->Add(ListedFolder(*set));
      set->MoveNext();
    }
    // At the end the count is complete: it equals the rows listed.
    result = static_cast<int>(set->GetRecordCount());
  } catch (CDaoException* e) {
    ShowNoAccess();
    e->Delete();
    result = 0;
  }
  return result;
}

int CBrixParam::GetIloscNiePrzeniesionych(CArray<CString, CString>* pList) {
  int count = 0;
  try {
    CTrasRecordset* set = OpenPodmiotySet();
    if (set == nullptr || set->GetRecordCount() == 0) return count;
    pList->RemoveAll();
    set->MoveFirst();
    while (!set->IsEOF()) {
      CString folder = ListedFolder(*set);
      if (!NamesOneFolder(folder) || PodmiotNiePrzeniesiony(folder)) {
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

int CBrixParam::LadujOkresy(CArray<_tagROKINFO, _tagROKINFO>& okresy) {
  return LoadBrixPeriods(YearFilter{m_nFiltrRoku, m_nRokOd}, okresy);
}
