#include "sales/fenn_param.h"

#include <cxxabi.h>

#include <algorithm>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/source_text_check.h"
#include "core/tras_recordset.h"
#include "platform/afx/exception.h"
#include "platform/afx/file_system.h"
#include "platform/afx/message_box.h"
#include "platform/dao/dao_constants.h"
#include "platform/dao/dao_database.h"
#include "platform/dao/dao_error_codes.h"
#include "platform/dao/dao_exception.h"
#include "sales/wybor_zestawu_dlg.h"

namespace {

constexpr const char* kUsersTable = "users";
constexpr const char* kOwnerTable = "owner";
constexpr const char* kFolderField = "US_PTH2DBF";
constexpr const char* kNameField = "fi_nazwa";

// On this platform "/" separates folders as "\" does.
bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// A folder's text as a walk from a start: whether it starts at the root of
// this machine's file system, the ".." that climb above a relative start,
// and its names, "." and ".." applied (never above a drive's or a root's
// top, as the file layer applies them).
struct FolderWalk {
  bool absolute = false;
  std::size_t up = 0;
  std::vector<std::string> names;
};

// The walk of a text of this machine (no drive).
FolderWalk WalkOf(const afx::fs::PathParts& parts, FolderWalk walk = {}) {
  for (const std::string& name : parts.components) {
    if (name == ".") continue;
    if (name != "..") {
      walk.names.push_back(name);
    } else if (!walk.names.empty()) {
      walk.names.pop_back();
    } else if (!walk.absolute) {
      ++walk.up;
    }
  }
  return walk;
}

// A relative walk taken from the process's current folder.
FolderWalk Absolute(FolderWalk walk) {
  if (walk.absolute) return walk;
  FolderWalk here = WalkOf(afx::fs::SplitPath(afx::fs::CurrentFolder()), FolderWalk{true, 0, {}});
  for (std::size_t i = 0; i < walk.up && !here.names.empty(); ++i) here.names.pop_back();
  here.names.insert(here.names.end(), walk.names.begin(), walk.names.end());
  return here;
}

// Where a folder text leads on this machine: a drive through the drive map
// (its ".." stop at the drive's root); nothing for an unmapped drive.
std::optional<FolderWalk> WalkOnThisMachine(const std::string& text) {
  const afx::fs::PathParts parts = afx::fs::SplitPath(text);
  if (parts.drive == 0) return WalkOf(parts, FolderWalk{parts.absolute, 0, {}});
  const std::optional<std::string> root = afx::fs::DriveFolder(parts.drive);
  if (!root) return std::nullopt;
  const FolderWalk on_drive = WalkOf(parts, FolderWalk{true, 0, {}});
  const afx::fs::PathParts folder = afx::fs::SplitPath(root->empty() ? "/" : *root);
  FolderWalk walk = Absolute(WalkOf(folder, FolderWalk{folder.absolute, 0, {}}));
  walk.names.insert(walk.names.end(), on_drive.names.begin(), on_drive.names.end());
  return walk;
}

// Whether the folder of walk `inner` is the one of `outer` or lies in it,
// names compared without regard to case (as the file layer finds them).
bool LiesIn(FolderWalk inner, FolderWalk outer) {
  if (inner.absolute != outer.absolute) {
    inner = Absolute(std::move(inner));
    outer = Absolute(std::move(outer));
  }
  if (inner.up != outer.up || inner.names.size() < outer.names.size()) return false;
  for (std::size_t i = 0; i < outer.names.size(); ++i) {
    if (!afx::fs::NamesEqualNoCase(inner.names[i], outer.names[i])) return false;
  }
  return true;
}

// Where a "US_PTH2DBF" text leads, and the folder text it stands for. On the
// source machines a path without a drive meant the current drive and a
// relative one the program's folder, so:
//   C:\FENN\DANE    a drive path: as it is
//   \FENN\DANE      rooted, no drive: on the drive of the installation
//                   path (with none, a path of this machine)
//   DANE\FIRMA      relative: below the installation folder
// Whatever its form, the folder it leads to on this machine (drives through
// the drive map, ".." applied to the text) must be the installation folder
// or lie in it, so that data cannot point the host at tables elsewhere. The
// test is on the text: a link inside the installation is followed wherever
// it leads.
struct Reach {
  CString folder;
  bool unmapped = false;  // its drive stands for no folder here: where it leads is not known
  bool inside = false;
};
Reach ReachOf(const CString& stored, const CString& installation) {
  const afx::fs::PathParts parts = afx::fs::SplitPath(stored.str());
  const afx::fs::PathParts home = afx::fs::SplitPath(installation.str());
  Reach reach{stored};
  if (parts.drive == 0 && parts.absolute && home.drive != 0) {
    reach.folder.Format("%c:%s", home.drive, stored.GetString());
  } else if (parts.drive == 0 && !parts.absolute) {
    reach.folder = installation + "\\" + stored;
  }
  const std::optional<FolderWalk> leads_to = WalkOnThisMachine(reach.folder.str());
  const std::optional<FolderWalk> installed = WalkOnThisMachine(installation.str());
  reach.unmapped = !leads_to;
  reach.inside = leads_to && installed && LiesIn(*leads_to, *installed);
  return reach;
}

// Why folder does not open as a data set: the engine's error of the trial
// open, told by kind.
CFennPassedOver::Reason ReasonOf(const CString& folder, long code) {
  switch (code) {
    case dao_error::kNotValidPath: {
      const std::string text = folder.str();
      const bool control = std::any_of(text.begin(), text.end(), [](char c) {
        return static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
      });
      if (control) return CFennPassedOver::kControlCharacter;
      if (text.find_first_of("];") != std::string::npos) return CFennPassedOver::kUnusableCharacter;
      return CFennPassedOver::kNoFolder;
    }
    case dao_error::kAccessDenied:
    case dao_error::kDiskError: return CFennPassedOver::kNotReadable;
    case dao_error::kTableNotFound: return CFennPassedOver::kNoOwner;
    default: return CFennPassedOver::kOwnerUnreadable;
  }
}

// Whether folder opens as a data set: a database of its own on the folder,
// and the folder's "owner" table through the statement template on it;
// nothing is read, and both are closed again. Any engine failure (no such
// folder, an unmapped drive, a folder text that cannot go into a connect
// text or statement, no "owner" table, a damaged one) answers false, with
// why in *passed; other exceptions pass.
bool OpensAsDataSet(const CString& folder, CFennPassedOver* passed) {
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
    const long code = e->m_pErrorInfo ? e->m_pErrorInfo->m_lErrorCode : 0;
    passed->m_nReason = ReasonOf(folder, code);
    if (e->m_pErrorInfo) passed->m_strDetail = e->m_pErrorInfo->m_strDescription;
    e->Delete();
    return false;
  }
}

// The text an entry is compared in: "/" as "\\" (the candidate list holds
// lower case already).
std::string EntryKey(const CString& entry) {
  std::string key = entry.str();
  std::replace(key.begin(), key.end(), '/', '\\');
  return key;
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

    m_passedOver.clear();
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
  // Each folder of a large installation is listed once for all the rows.
  afx::fs::ListingMemo memo;
  // The entries listed so far, by their text: the row that added each
  // (0 for the entries before the first row, the seed).
  std::unordered_map<std::string, int> listed;
  for (int i = 0; i < candidates.GetSize(); ++i) listed.emplace(EntryKey(candidates[i]), 0);
  for (int row = 1; !users.IsEOF(); ++row, users.MoveNext()) {
    const CString stored = users.GetCString(kFolderField);
    if (stored.IsEmpty()) continue;
    CFennPassedOver passed;
    passed.m_nRow = row;
    passed.m_strStored = stored;
    const Reach reach = ReachOf(stored, m_strPath);
    CString working = reach.folder;
    working.MakeLower();
    passed.m_strFolder = working;
    if (reach.unmapped || !reach.inside) {
      // An unmapped drive opens nowhere: the trial open could only fail.
      passed.m_nReason = reach.unmapped ? CFennPassedOver::kUnmappedDrive : CFennPassedOver::kOutside;
      m_passedOver.push_back(passed);
      continue;
    }
    if (!OpensAsDataSet(working, &passed)) {
      m_passedOver.push_back(passed);
      continue;
    }
    m_bZestawDanych = 1;
    // One trailing separator goes; a second one before it stays.
    if (IsSeparator(working[working.GetLength() - 1])) working = working.Left(working.GetLength() - 1);
    const auto [at, added] = listed.emplace(EntryKey(working), row);
    if (added) {
      candidates.Add(working);
    } else if (at->second != 0) {
      passed.m_nReason = CFennPassedOver::kDuplicate;
      passed.m_nSameAsRow = at->second;
      m_passedOver.push_back(passed);
    }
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
