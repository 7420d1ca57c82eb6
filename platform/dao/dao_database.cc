#include "platform/dao/dao_database.h"

#include <unordered_map>

#include "platform/dao/dao_constants.h"
#include "platform/dao/dao_exception.h"
#include "platform/dao/dao_folder.h"
#include "platform/dao/sql_binder.h"
#include "platform/dao/sql_collation.h"
#include "platform/dao/sql_connect.h"
#include "platform/dao/sql_error.h"
#include "platform/dao/sql_eval.h"
#include "platform/dao/sql_parser.h"

IMPLEMENT_DYNAMIC(CDaoDatabase, CObject)

namespace {

std::unordered_map<const CDaoDatabase*, std::uint64_t>& LiveDatabases() {
  static std::unordered_map<const CDaoDatabase*, std::uint64_t> live;
  return live;
}

std::uint64_t NextSerial() {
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
