/*
 * Both checks return quietly or raise CDaoException with the refused text in the message; they
 * change nothing, so callers run them before formatting.
 */
#include "core/source_text_check.h"

#include "platform/dao/dao_constants.h"
#include "platform/dao/dao_exception.h"
#include "platform/dao/sql_name.h"

void CheckTableName(const CString& table) {
  bool ok = !table.IsEmpty();
  for (int i = 0; ok && i < table.GetLength(); ++i) ok = dao::sql::IsNameChar(table[i]);
  if (!ok) {
    CString msg;
    msg.Format("\"%s\" is not a table name: a table is named by letters, digits and \"_\" only.",
               table.GetString());
    AfxThrowDaoError(dao_error::kTableNotFound, msg);
  }
}

void CheckFolderText(const CString& folder) {
  for (int i = 0; i < folder.GetLength(); ++i) {
    // Without the cast, bytes from 0x80 up would be negative where char is signed, and accented
    // folder names would count as control characters.
    unsigned char c = static_cast<unsigned char>(folder[i]);
    if (c == ']' || c == ';' || c < 0x20 || c == 0x7F) {
      CString msg;
      msg.Format("\"%s\" is not a valid path: a folder may not hold \"]\", \";\" or control characters.",
                 folder.GetString());
      AfxThrowDaoError(dao_error::kNotValidPath, msg);
    }
  }
}
