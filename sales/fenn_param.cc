#include "sales/fenn_param.h"

#include <cxxabi.h>

#include <optional>

#include "core/source_text_check.h"
#include "core/tras_recordset.h"
#include "platform/afx/exception.h"
#include "platform/afx/file_system.h"
#include "platform/afx/message_box.h"
#include "platform/dao/dao_constants.h"
#include "platform/dao/dao_database.h"
#include "platform/dao/dao_exception.h"
#include "sales/wybor_zestawu_dlg.h"

namespace {

constexpr const char* kUsersTable = "users";
constexpr const char* kOwnerTable = "owner";
constexpr const char* kFolderField = "US_PTH2DBF";
constexpr const char* kNameField = "fi_nazwa";

// On this platform "/" separates folders as "\" does.
bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// Byte equality, except that "\" and "/" count as one character.
bool SameFolderText(const CString& a, const CString& b) {
  if (a.GetLength() != b.GetLength()) return false;
  for (int i = 0; i < a.GetLength(); ++i) {
    if (a[i] != b[i] && !(IsSeparator(a[i]) && IsSeparator(b[i]))) return false;
  }
  return true;
}

// The folder that a "US_PTH2DBF" text names, kept where the installation
// can reach, or nothing when it cannot be kept there. On the source
// machines a path without a drive meant the current drive and a relative
// one the program's folder, so:
//   C:\DANE\FIRMA   a drive path: as it is (the drive map keeps it inside
//                   its mapping, "..\" never climbs above a drive's root)
//   \DANE\FIRMA     rooted, no drive: on the drive of the installation
//                   path; refused when that path has no drive
//   DANE\FIRMA       relative: below the installation folder; when that
//                   folder has no drive to keep it inside, refused if a
//                   ".." would climb above the installation folder
std::optional<CString> DataSetFolder(const CString& stored, const CString& installation) {
  const afx::fs::PathParts parts = afx::fs::SplitPath(stored.str());
  if (parts.drive != 0) return stored;
  const afx::fs::PathParts home = afx::fs::SplitPath(installation.str());
  if (parts.absolute) {
    if (home.drive == 0) return std::nullopt;
    CString on_drive;
    on_drive.Format("%c:%s", home.drive, stored.GetString());
    return on_drive;
  }
  if (home.drive == 0) {
    int depth = 0;
    for (const std::string& component : parts.components) {
      if (component == "..") {
        if (--depth < 0) return std::nullopt;
      } else if (component != ".") {
        ++depth;
      }
    }
  }
  return installation + "\\" + stored;
}

// Whether folder opens as a data set: a database of its own on the folder,
// and the folder's "owner" table through the statement template on it;
// nothing is read, and both are closed again. Any engine failure (no such
// folder, an unmapped drive, a folder text that cannot go into a connect
// text or statement, no "owner" table, a damaged one) answers false; other
// exceptions pass.
bool OpensAsDataSet(const CString& folder) {
  try {
    CDaoDatabase database(nullptr);
    CheckFolderText(folder);
    CString connect;
    connect.Format("FOXPRO 2.6; DATABASE=%s", folder.GetString());
    database.Open(folder, FALSE, TRUE, connect);
    {
      CTrasRecordset owner(&database);
      CString sql;
      sql.Format(kTrasSqlTemplate, kOwnerTable, folder.GetString());
      owner.Open(AFX_DAO_USE_DEFAULT_TYPE, sql, dbReadOnly);
      owner.Close();
    }
    database.Close();
    return true;
  } catch (CDaoException* e) {
    e->Delete();
    return false;
  }
}

}  // namespace

CFennParam::CFennParam() : m_bZestawDanych(0), m_strZestawDanych("") {}

CFennParam::~CFennParam() = default;

CString CFennParam::GetDbfsPath() {
  if (m_bZestawDanych == 1) return m_strZestawDanych;
  return m_strPath + "\\dbfs";
}

CString CFennParam::GetPodmiotPath() { return GetDbfsPath(); }

CString CFennParam::GetArchiwPath() { return GetDbfsPath() + "\\archiw"; }

CString CFennParam::GetAktYear() { return CString(""); }

int CFennParam::LadujOkresy(CArray<_tagROKINFO, _tagROKINFO>& okresy) {
  okresy.RemoveAll();
  return 0;
}

int CFennParam::SetAktiPodmiotDane(CString /*folder*/) {
  CTrasRecordset::m_pParam = this;
  int result = 0;
  CTrasRecordset set(GetSourceDatabase());
  CString working;
  CArray<CString, CString> candidates;
  try {
    // The list starts with the current folder, which is offered but never tried.
    working = GetDbfsPath();
    working.MakeLower();
    candidates.Add(working);

    set.OpenConfigRecordset(kUsersTable);
    AddDataSets(set, candidates);

    if (m_bZestawDanych == 1) {
      if (candidates.GetSize() == 1) {
        m_strZestawDanych = candidates[0];
      } else {
        CWyborZestawuDlg dialog(&candidates, &m_strZestawDanych, nullptr);
        if (dialog.DoModal() != IDOK) result = -1;
      }
    }

    if (result == 0) {
      if (set.IsOpen()) set.Close();
      set.OpenCommonPodmiotRecordset(kOwnerTable);
      set.GetFieldValue(kNameField, working);
      m_strPodmiotName = working;
    }
  } catch (CDaoException* e) {
    e->Delete();
    result = -1;
  } catch (CException* e) {
    e->Delete();
    result = -1;
  } catch (abi::__forced_unwind&) {
    // A cancelled thread must go on unwinding.
    throw;
  } catch (...) {
    result = -1;
  }
  return result;
}

void CFennParam::AddDataSets(CTrasRecordset& users, CArray<CString, CString>& candidates) {
  while (!users.IsEOF()) {
    CString stored = users.GetCString(kFolderField);
    std::optional<CString> folder;
    if (!stored.IsEmpty()) folder = DataSetFolder(stored, m_strPath);
    if (folder) {
      CString working = *folder;
      working.MakeLower();
      if (OpensAsDataSet(working)) {
        m_bZestawDanych = 1;
        // One trailing separator goes; a second one before it stays.
        if (IsSeparator(working[working.GetLength() - 1])) working = working.Left(working.GetLength() - 1);
        bool listed = false;
        for (int i = 0; i < candidates.GetSize() && !listed; ++i) listed = SameFolderText(working, candidates[i]);
        if (!listed) candidates.Add(working);
      }
    }
    users.MoveNext();
  }
}

CString CFennParam::GetNextPodmiotName(int /*position*/) {
  CString name("");
  CTrasRecordset set(GetSourceDatabase());
  try {
    set.OpenCommonPodmiotRecordset(kOwnerTable);
    set.GetFieldValue(kNameField, name);
  } catch (CDaoException* e) {
    e->Delete();
    name = "";
  }
  return name;
}
