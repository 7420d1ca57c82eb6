/*
 * Turns a table name and a folder of the current source into a checked SELECT statement and opens
 * it. The public open operations differ only in the folder they ask of the parameters object and
 * in the year step; all of them end in OpenIn, which has BuildStatement check and format the text.
 * A source must be made current before any open, and its database created first unless the
 * recordset was given one.
 */
#include "core/tras_recordset.h"

#include "core/source_text_check.h"
#include "core/tras_param.h"
#include "imports/kvdao/add_year_to_sql.h"
#include "imports/veltools/vel_string.h"
#include "platform/dao/dao_constants.h"
#include "platform/dao/dao_database.h"
#include "platform/dao/dao_exception.h"

IMPLEMENT_DYNAMIC(CTrasRecordset, CVelDaoRecordset)

const char* const kTrasSqlTemplate = "SELECT * FROM %s IN '' [FOXPRO 2.6; DATABASE=%s;]";

CTrasParam* CTrasRecordset::m_pParam = nullptr;

CTrasRecordset::CTrasRecordset(CDaoDatabase* pDatabase) : CVelDaoRecordset(pDatabase) {
  // OpenIn passes AFX_DAO_USE_DEFAULT_TYPE, which makes Open use this type.
  m_nDefaultType = dbOpenDynaset;
}

CTrasRecordset::~CTrasRecordset() = default;

void CTrasRecordset::SetParam(CTrasParam* pParam) { m_pParam = pParam; }

CTrasParam& CTrasRecordset::CurrentParam() {
  if (m_pParam == nullptr) {
    AfxThrowDaoError(dao_error::kObjectInvalid,
                     "No source is current: make a parameters object current before opening its tables.");
  }
  return *m_pParam;
}

namespace {

CString BuildStatement(const CString& table, const CString& folder) {
  CheckTableName(table);
  CheckFolderText(folder);
  CString sql;
  sql.Format(kTrasSqlTemplate, table.GetString(), folder.GetString());
  return sql;
}

}  // namespace

void CTrasRecordset::OpenIn(const CString& table, const CString& folder) {
  // Built first, so a refused name or folder raises before m_pDatabase is touched.
  CString sql = BuildStatement(table, folder);
  // A database already set is kept; the current source then supplies only the folder.
  if (m_pDatabase == nullptr) {
    CDaoDatabase* source = CurrentParam().GetSourceDatabase();
    if (source == nullptr) {
      AfxThrowDaoError(dao_error::kObjectInvalid,
                       "The current source has no database: open it (InitSourceDatabase) first.");
    }
    m_pDatabase = source;
  }
  Open(AFX_DAO_USE_DEFAULT_TYPE, sql, dbReadOnly);
}

void CTrasRecordset::OpenPodmiotRecordset(CString table, bool bDodajRok) {
  CTrasParam& param = CurrentParam();
  // The year is added before OpenIn, so CheckTableName sees the name with its year.
  if (bDodajRok) table = AddYearToSQL(CVelString(table), param.GetAktYear());
  OpenIn(table, param.GetPodmiotPath());
}

void CTrasRecordset::OpenArchiwRecordset(CString table) {
  OpenIn(table, CurrentParam().GetArchiwPath());
}

void CTrasRecordset::OpenCommonPodmiotRecordset(CString table) {
  OpenIn(table, CurrentParam().GetDbfsPath());
}

void CTrasRecordset::OpenConfigRecordset(CString table) {
  OpenIn(table, CurrentParam().GetPath() + "\\cfg");
}

CString CTrasRecordset::AddBrixDatabase(CString table, bool bDodajRok, bool bPodmiot) {
  CTrasParam& param = CurrentParam();
  CString folder = bPodmiot ? param.GetPodmiotPath() : param.GetDbfsPath();
  if (!bDodajRok) return BuildStatement(table, folder);
  // The year joins the table name inside the statement, so the name with its
  // year must be a bare name too.
  CString year = param.GetAktYear();
  // BuildStatement below checks only the name without its year, so the joined name is checked
  // here.
  CheckTableName(table + year);
  return AddYearToSQL(CVelString(BuildStatement(table, folder)), year);
}
