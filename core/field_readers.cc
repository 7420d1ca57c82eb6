// The member readers of CTrasRecordset: one field of the current record as a
// plain value, through the typed readers of the in-house base. They catch
// nothing; engine failures arrive as CDaoException.
#include <cmath>

#include "core/double_to_currency.h"
#include "core/tras_recordset.h"
#include "imports/veltools/vel_string.h"
#include "platform/dao/dao_constants.h"
#include "platform/dao/dao_exception.h"

double CTrasRecordset::GetDouble(CString name) {
  double value = 0;
  GetFieldValue(name.GetString(), value);
  return value;
}

LONG CTrasRecordset::GetLong(CString name) {
  double value = GetDouble(name);
  double whole = std::trunc(value);
  // A number outside the 32-bit range has no 32-bit value; say so rather than wrap.
  if (!(whole >= -2147483648.0 && whole <= 2147483647.0)) {
    CString msg;
    msg.Format("Field \"%s\" holds %g, which does not fit a 32-bit whole number.", name.GetString(), value);
    AfxThrowDaoError(dao_error::kTypeMismatch, msg);
  }
  return static_cast<LONG>(whole);
}

CString CTrasRecordset::GetCString(CString name) {
  CString value;
  GetFieldValue(name.GetString(), value);
  return value;
}

CString CTrasRecordset::GetCStringSubst(CString name) {
  CVelString value;
  GetFieldValue(name.GetString(), static_cast<CString&>(value));
  value = value.SubstVel("'", "\"");
  return value;
}

COleDateTime CTrasRecordset::GetDate(CString name) {
  COleDateTime value;
  GetFieldValue(name.GetString(), value);
  return value;
}

bool CTrasRecordset::GetBool(CString name) { return GetBOOL(name) != 0; }

BOOL CTrasRecordset::GetBOOL(CString name) {
  int value = 0;
  GetFieldValue(name.GetString(), value);
  return value;
}

COleCurrency CTrasRecordset::GetCurrency(CString name) { return Double2Currency(GetDouble(name)); }
