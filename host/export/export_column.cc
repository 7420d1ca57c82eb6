/*
 * Maps the declared fields of an open recordset to the typed columns of a target table.
 * ExportColumns takes each field's declaration, gets the kind from KindOfField and a free name
 * from UniqueName, and appends the added columns last. AsColumns then reduces that list to names
 * and type letters in the same order. Only declarations are read here, no record.
 */
#include "host/export/export_column.h"

#include <set>

#include "platform/afx/ascii.h"
#include "platform/dao/dao_field_info.h"
#include "platform/dao/dao_recordset.h"

namespace tras_host {
namespace {

// A suffixed name is tested against the set too, so fields A, a and a_2 become a, a_2 and a_2_2.
std::string UniqueName(const std::string& wanted, std::set<std::string>* taken) {
  std::string name = wanted.empty() ? "field" : wanted;
  for (int n = 2; taken->count(name) > 0; ++n) name = (wanted.empty() ? "field" : wanted) + "_" + std::to_string(n);
  taken->insert(name);
  return name;
}

}  // namespace

ColumnKind KindOfField(char type, int length, int decimals) {
  switch (type) {
    case 'N':
    case 'F':
      // Eighteen nines stay below the 64-bit limit of about 9.22e18; nineteen digits could pass
      // it, so N(19,0) becomes a decimal.
      return decimals == 0 && length <= 18 ? ColumnKind::kInteger : ColumnKind::kDecimal;
    case 'D': return ColumnKind::kDate;
    case 'L': return ColumnKind::kLogical;
    case 'M': return ColumnKind::kMemo;
    case 'G':
    case 'P': return ColumnKind::kBinary;
    default: return ColumnKind::kText;
  }
}

bool DecimalFitsReal(int length, int decimals) {
  // The length counts the sign and the decimal point too.
  int digits = decimals > 0 ? length - 1 : length;
  // Length 16 with 2 decimals gives 15 digits and fits; length 17 with 2 gives 16 and does not.
  return digits <= 15;
}

std::vector<ExportColumn> ExportColumns(CDaoRecordset& rs, bool with_deleted) {
  std::vector<ExportColumn> columns;
  // The added columns' names are taken first, so that a field of that name
  // gives way to them.
  std::set<std::string> taken = {"_recno"};
  if (with_deleted) taken.insert("_deleted");
  short n = rs.GetFieldCount();
  for (short i = 0; i < n; ++i) {
    CDaoFieldInfo info;
    rs.GetFieldInfo(i, info);
    ExportColumn c;
    c.name = UniqueName(afx::AsciiLowered(info.m_strName.str()), &taken);
    c.type = info.m_chXbaseType;
    c.length = static_cast<int>(info.m_lLength);
    c.decimals = info.m_nDecimals;
    c.kind = KindOfField(c.type, c.length, c.decimals);
    c.field = i;
    columns.push_back(c);
  }
  ExportColumn recno;
  recno.name = "_recno";
  recno.kind = ColumnKind::kInteger;
  recno.type = 'I';
  columns.push_back(recno);
  if (with_deleted) {
    ExportColumn deleted;
    deleted.name = "_deleted";
    deleted.kind = ColumnKind::kLogical;
    deleted.type = 'L';
    columns.push_back(deleted);
  }
  return columns;
}

std::vector<Column> AsColumns(const std::vector<ExportColumn>& columns) {
  std::vector<Column> out;
  for (const ExportColumn& c : columns) out.push_back(Column{c.name, c.type});
  return out;
}

}  // namespace tras_host
