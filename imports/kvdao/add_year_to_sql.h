// AddYearToSQL: naming the tables of one year. A bookkeeping source keeps
// some tables once per year, under the table's name followed by the year's
// text ("dok" of 1999 is "dok99").
#pragma once

#include "imports/veltools/vel_string.h"
#include "platform/afx/cstring.h"

// For a table name alone (as the recordset takes one: dao::sql::IsTableNameAlone),
// the name followed by `year`. For a SELECT statement, the same statement with
// `year` appended to the table name after FROM. A bracketed name takes the
// year inside its brackets. An empty year, or a text that is neither, comes
// back unchanged.
AFX_EXPORT CString AddYearToSQL(CVelString text, CString year);
