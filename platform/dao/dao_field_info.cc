/*
 * Translates one table field's declaration into the field info that a host sees, mapping its type
 * to a DAO type and size and keeping the declared letter, length and decimals beside them.
 */
#include "platform/dao/dao_field_info.h"

#include "platform/dao/dao_constants.h"
#include "platform/xbase/field.h"

namespace dao {

void FillFieldInfo(const xbase::FieldDescriptor& f, const std::string& table_name, int ordinal,
                   CDaoFieldInfo& info) {
  // A reused info loses its earlier contents here, and a type that the switch does not list keeps
  // type and size 0.
  info = CDaoFieldInfo();
  info.m_strName = CString(f.name);
  info.m_nOrdinalPosition = static_cast<short>(ordinal);
  info.m_chXbaseType = static_cast<char>(f.type);
  info.m_lLength = f.length;
  info.m_nDecimals = static_cast<short>(f.decimals);
  info.m_strSourceField = info.m_strName;
  info.m_strSourceTable = CString(table_name);
  switch (f.type) {
    case xbase::FieldType::kCharacter: info.m_nType = dbText; info.m_lSize = f.length; break;
    // The size is that of a double, not of the stored digits: a field 10 wide gives m_lSize 8
    // while m_lLength stays 10.
    case xbase::FieldType::kNumeric:
    case xbase::FieldType::kFloat: info.m_nType = dbDouble; info.m_lSize = 8; break;
    case xbase::FieldType::kLogical: info.m_nType = dbBoolean; info.m_lSize = 1; break;
    case xbase::FieldType::kDate: info.m_nType = dbDate; info.m_lSize = 8; break;
    case xbase::FieldType::kMemo: info.m_nType = dbMemo; info.m_lSize = 0; break;
    case xbase::FieldType::kGeneral:
    case xbase::FieldType::kPicture: info.m_nType = dbLongBinary; info.m_lSize = 0; break;
  }
}

}  // namespace dao
