// Checks of the texts that the library puts into SQL statements and connect
// texts without quoting: table names and folders. A text that could end a
// name or a bracket early, or add an option, is refused before any statement
// is built, so that neither a host's input nor a folder named in a data file
// can change what a statement does.
#pragma once

#include "platform/afx/cstring.h"

// A bare table name: not empty, ASCII letters, digits and "_" alone
// (dao::sql::IsNameChar). Otherwise raises CDaoException 3011.
void CheckTableName(const CString& table);
// A folder without "]", ";" or control characters. Otherwise raises
// CDaoException 3044.
void CheckFolderText(const CString& folder);
