// Field readers over any platform recordset, through the field's variant.
// Each is meant for fields whose variant carries its kind of value: a number
// (double), a logical (boolean), a date. A Null field gives 0, false or the
// zero date; a field of another kind raises CDaoException 3464 rather than
// reinterpret the variant's bytes.
#pragma once

#include "platform/afx/cstring.h"
#include "platform/afx/ole_date_time.h"

class CDaoRecordset;

AFX_EXPORT double GetDouble(CDaoRecordset* pSet, CString name);
AFX_EXPORT bool GetBool(CDaoRecordset* pSet, CString name);
// The date member of the field's variant, with status valid.
AFX_EXPORT COleDateTime GetData(CDaoRecordset* pSet, CString name);
