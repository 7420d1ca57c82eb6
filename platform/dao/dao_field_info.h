// CDaoFieldInfo: what GetFieldInfo tells of one field of a recordset.
#pragma once

#include "platform/afx/cstring.h"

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
