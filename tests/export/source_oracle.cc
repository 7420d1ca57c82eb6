/*
 * Reads a table through the DAO classes and turns it into the cells and column types an export is
 * expected to hold. ReadSource first walks the fields to collect names, lengths and declared
 * types, then walks the rows and passes each value with its field description to Expected, which
 * writes a tagged string. WholeNumberField decides both the declared type and the cell tag, so a
 * column and its values agree on what is an integer.
 */
#include "tests/export/source_oracle.h"

#include <stdexcept>

#include "platform/afx/exception.h"
#include "platform/afx/ole_date_time.h"
#include "platform/dao/dao_constants.h"
#include "platform/dao/dao_database.h"
#include "platform/dao/dao_field_info.h"
#include "platform/dao/dao_recordset.h"

namespace export_testing {
namespace {

const char* const kHex = "0123456789abcdef";

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Eighteen digits is the limit because any such number fits a signed 64-bit integer, while some
// 19-digit numbers do not.
bool WholeNumberField(char type, long length, short decimals) {
  return (type == 'N' || type == 'F') && decimals == 0 && length <= 18;
}

// An empty character field gives an empty text cell, "t:", while a missing value of any other type
// gives "null". Dates lose any time part.
std::string Expected(const CDaoFieldInfo& f, const COleVariant& v) {
  char type = f.m_chXbaseType;
  if (v.vt == VT_NULL || v.vt == VT_EMPTY) return type == 'C' ? "t:" : "null";
  switch (v.vt) {
    case VT_BSTR: return "t:" + std::string(v.TextView());
    case VT_BOOL: return v.boolVal ? "i:1" : "i:0";
    case VT_R8:
      // Going through long long drops the decimal point, so 42.0 gives "i:42".
      if (WholeNumberField(type, f.m_lSize, f.m_nDecimals)) return "i:" + std::to_string(static_cast<long long>(v.dblVal));
      return "r:" + NumberText(v.dblVal);
    case VT_DATE: {
      COleDateTime d(v.date);
      char buf[16];
      std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", d.GetYear(), d.GetMonth(), d.GetDay());
      return std::string("t:") + buf;
    }
    default:
      if (v.vt == (VT_ARRAY | VT_UI1)) {
        std::string hex = "b:";
        for (unsigned char b : v.BinaryView()) hex += std::string{kHex[b >> 4], kHex[b & 15]};
        return hex;
      }
      throw std::runtime_error("a value of variant type " + std::to_string(v.vt));
  }
}

}  // namespace

SourceTable ReadSource(const std::string& folder, const std::string& table) {
  SourceTable t;
  CDaoDatabase db;
  try {
    db.Open(folder.c_str(), FALSE, TRUE, "FOXPRO 2.6;");
    CDaoRecordset rs(&db);
    rs.Open(AFX_DAO_USE_DEFAULT_TYPE, ("SELECT * FROM [" + table + "]").c_str(), dbReadOnly);
    // Kept for the whole read, since Expected needs each field's type, declared length and
    // decimals again for every row.
    std::vector<CDaoFieldInfo> fields(static_cast<std::size_t>(rs.GetFieldCount()));
    for (std::size_t i = 0; i < fields.size(); ++i) {
      rs.GetFieldInfo(static_cast<int>(i), fields[i]);
      // The declared length (m_lSize gives a number's size as a double).
      fields[i].m_lSize = fields[i].m_lLength;
      const CDaoFieldInfo& f = fields[i];
      t.names.push_back(Lower(f.m_strName.str()));
      switch (f.m_chXbaseType) {
        case 'N':
        case 'F':
          if (WholeNumberField(f.m_chXbaseType, f.m_lSize, f.m_nDecimals)) {
            t.sqlite.push_back("INTEGER");
            t.pg.push_back("bigint");
          } else {
            // The declared length counts the decimal point, so it is taken off before comparing
            // with the 15 digits a double holds reliably. Length 16 with 2 decimals leaves 15
            // digits and gives REAL; length 17 leaves 16 and gives TEXT.
            int digits = f.m_nDecimals > 0 ? f.m_lSize - 1 : f.m_lSize;
            t.sqlite.push_back(digits <= 15 ? "REAL" : "TEXT");
            t.pg.push_back("numeric(" + std::to_string(f.m_lSize) + "," + std::to_string(f.m_nDecimals) + ")");
          }
          break;
        case 'D': t.sqlite.push_back("TEXT"); t.pg.push_back("date"); break;
        case 'L': t.sqlite.push_back("INTEGER"); t.pg.push_back("boolean"); break;
        case 'G':
        case 'P': t.sqlite.push_back("BLOB"); t.pg.push_back("bytea"); break;
        default: t.sqlite.push_back("TEXT"); t.pg.push_back("text"); break;
      }
    }
    COleVariant v;
    for (; !rs.IsEOF(); rs.MoveNext()) {
      std::vector<std::string> row;
      for (std::size_t i = 0; i < fields.size(); ++i) {
        rs.GetFieldValue(static_cast<int>(i), v);
        row.push_back(Expected(fields[i], v));
      }
      t.rows.push_back(row);
    }
  } catch (CException* e) {
    // The message is copied out before Delete frees the exception, which is caught by pointer.
    char text[512] = "";
    e->GetErrorMessage(text, sizeof text);
    e->Delete();
    throw std::runtime_error("reading " + table + " of " + folder + " failed: " + text);
  }
  return t;
}

}  // namespace export_testing
