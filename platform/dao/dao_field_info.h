// CDaoFieldInfo: what GetFieldInfo tells of one field of a recordset.
#pragma once

#include <string>

#include "platform/afx/cstring.h"

namespace xbase {
struct FieldDescriptor;
}

struct AFX_EXPORT CDaoFieldInfo {
  CString m_strName;
  short m_nType = 0;           // dbText, dbDouble, dbBoolean, dbDate, dbMemo, dbLongBinary
  long m_lSize = 0;            // bytes in the record (memo fields: 0, as the engine gives them)
  long m_lAttributes = 0;
  short m_nOrdinalPosition = 0;
  BOOL m_bRequired = FALSE;
  BOOL m_bAllowZeroLength = FALSE;
  long m_lCollatingOrder = 0;
  CString m_strForeignName;
  CString m_strSourceField;
  CString m_strSourceTable;
  CString m_strValidationRule;
  CString m_strValidationText;
  CString m_strDefaultValue;
  // Our own addition: the field's type letter, length (bytes in the record,
  // memo fields included) and decimals as the table declares them.
  char m_chXbaseType = 0;
  long m_lLength = 0;
  short m_nDecimals = 0;
};

namespace dao {
// The field info of a field as table `table_name` declares it, at ordinal
// position `ordinal` of the result that shows it.
void FillFieldInfo(const xbase::FieldDescriptor& field, const std::string& table_name, int ordinal,
                   CDaoFieldInfo& info);
}  // namespace dao
