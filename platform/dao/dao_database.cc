/*
 * Opening a database here checks a folder and remembers text about it. Open takes the folder from
 * the connect text or else the name, and stores its state only once the folder has been resolved.
 * The table calls need that state and list the folder afresh each time, so a table index holds
 * only while the folder's files stay the same. Separately, the constructor and destructor keep a
 * process-wide map from address to serial number for SerialOf.
 */
#include "platform/dao/dao_database.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "platform/afx/ascii.h"
#include "platform/afx/file_system.h"
#include "platform/dao/dao_constants.h"
#include "platform/dao/dao_exception.h"
#include "platform/dao/dao_folder.h"
#include "platform/dao/dao_table_def.h"
#include "platform/dao/sql_binder.h"
#include "platform/dao/sql_collation.h"
#include "platform/dao/sql_connect.h"
#include "platform/dao/sql_error.h"
#include "platform/dao/sql_eval.h"
#include "platform/dao/sql_parser.h"
#include "platform/xbase/table.h"

IMPLEMENT_DYNAMIC(CDaoDatabase, CObject)

namespace {

// Built on first use, so no later than the first database's constructor; at exit it therefore
// outlives even a static database, whose destructor still erases its entry.
std::unordered_map<const CDaoDatabase*, std::uint64_t>& LiveDatabases() {
  static std::unordered_map<const CDaoDatabase*, std::uint64_t> live;
  return live;
}

std::uint64_t NextSerial() {
  // Counting starts at 1, which leaves 0 free as SerialOf's answer for no live database.
  static std::uint64_t last = 0;
  return ++last;
}

}  // namespace

CDaoDatabase::CDaoDatabase(CDaoWorkspace* pWorkspace)
    : m_pWorkspace(pWorkspace ? pWorkspace : CDaoWorkspace::Default()), serial_(NextSerial()) {
  LiveDatabases()[this] = serial_;
}

CDaoDatabase::~CDaoDatabase() {
  Close();
  LiveDatabases().erase(this);
}

std::uint64_t CDaoDatabase::SerialOf(const CDaoDatabase* db) {
  auto it = LiveDatabases().find(db);
  return it == LiveDatabases().end() ? 0 : it->second;
}

void CDaoDatabase::Open(LPCTSTR lpszName, BOOL bExclusive, BOOL bReadOnly, LPCTSTR lpszConnect) {
  Close();
  CString name(lpszName ? lpszName : "");
  CString connect(lpszConnect ? lpszConnect : "");
  std::string folder = name.str();
  if (!connect.IsEmpty()) {
    try {
      dao::sql::ConnectInfo info = dao::sql::ParseConnect(connect.str());
      if (!info.database.empty()) folder = info.database;
    } catch (const dao::sql::SqlError& e) {
      AfxThrowDaoError(e.code, CString(e.what()));
    }
  }
  if (folder.empty()) {
    AfxThrowDaoError(dao_error::kNotValidPath, "No folder was named to open as a database.");
  }
  dao::ResolveDataFolder(folder);
  // Close has already run, so a throw from the checks above leaves the database closed with its
  // strings empty.
  m_strName = name;
  m_strConnect = connect;
  folder_ = CString(folder);
  open_ = true;
}

void CDaoDatabase::Close() {
  open_ = false;
  m_strName.Empty();
  m_strConnect.Empty();
  folder_.Empty();
}

namespace {

// The table names of a folder: its files ending in ".dbf" in any case.
std::vector<std::string> TableNames(const std::string& folder) {
  std::vector<std::string> names;
  for (const afx::fs::DirEntry& e : dao::ListDataFolder(folder)) {
    // A name must be longer than the extension: "A.DBF" gives the stem "A", a bare ".dbf" gives
    // none.
    if (e.is_directory || e.name.size() <= 4) continue;
    std::string stem = e.name.substr(0, e.name.size() - 4);
    if (afx::fs::NamesEqualNoCase(e.name.substr(e.name.size() - 4), ".dbf") && xbase::IsPlainFileName(stem)) {
      names.push_back(stem);
    }
  }
  // Names equal but for case are ordered by exact comparison, "Items" before "items", so an index
  // does not depend on the order in which the folder was listed.
  std::sort(names.begin(), names.end(), [&](const std::string& a, const std::string& b) {
    std::string ua = afx::AsciiUppered(a), ub = afx::AsciiUppered(b);
    return ua != ub ? ua < ub : a < b;
  });
  return names;
}

}  // namespace

short CDaoDatabase::GetTableDefCount() {
  if (!open_) AfxThrowDaoError(dao_error::kObjectInvalid, "GetTableDefCount: the database is not open.");
  return static_cast<short>(TableNames(folder_.str()).size());
}

void CDaoDatabase::GetTableDefInfo(int nIndex, CDaoTableDefInfo& info, DWORD dwInfoOptions) {
  if (!open_) AfxThrowDaoError(dao_error::kObjectInvalid, "GetTableDefInfo: the database is not open.");
  std::vector<std::string> names = TableNames(folder_.str());
  if (nIndex < 0 || static_cast<std::size_t>(nIndex) >= names.size()) {
    CString msg;
    msg.Format("Table number %d does not exist in folder \"%s\".", nIndex, folder_.GetString());
    AfxThrowDaoError(dao_error::kItemNotFound, msg);
  }
  const std::string& name = names[static_cast<std::size_t>(nIndex)];
  // Primary info alone (1 & 6 = 0) is answered without opening the table; 3 & 6 = 2 goes on to the
  // open below.
  if ((dwInfoOptions & (AFX_DAO_SECONDARY_INFO | AFX_DAO_ALL_INFO)) == 0) {
    info = CDaoTableDefInfo();
    info.m_strName = CString(name);
    info.m_strSrcTableName = info.m_strName;
    info.m_strConnect = m_strConnect;
    return;
  }
  CDaoTableDef def(this);
  def.Open(name.c_str());
  def.GetInfo(info, dwInfoOptions);
}
