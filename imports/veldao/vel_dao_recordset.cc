/*
 * Reads recordset fields into plain C++ types, describes columns and uses the record's position as
 * its id. Each typed GetFieldValue fetches a variant through the base class and converts it by its
 * type tag; a value that does not fit the wanted type ends in ThrowMismatch. Null and blank text
 * are no errors: they give 0 or an empty string, while a date variable keeps what it held, so
 * callers should set it beforehand.
 */
#include "imports/veldao/vel_dao_recordset.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>

#include "platform/afx/calendar.h"
#include "platform/dao/dao_exception.h"

IMPLEMENT_DYNAMIC(CVelDaoRecordset, CDaoRecordset)

namespace {

// Being noreturn, it can end a switch case, and code after a failed test can rely on the parsed
// values.
[[noreturn]] void ThrowMismatch(const char* name, const char* wanted) {
  CString msg;
  msg.Format("Field \"%s\" cannot be read as %s without changing its value.", name, wanted);
  AfxThrowDaoError(dao_error::kTypeMismatch, msg);
}

// Takes any finite decimal number, fractions included: "12.5" gives 12.5. The int overload tests
// for wholeness afterwards, and the double overload needs the fraction. Spaces around the number
// are skipped, but a text of spaces alone fails.
bool ParseWholeNumber(std::string_view text, double* out) {
  size_t b = text.find_first_not_of(' ');
  size_t e = text.find_last_not_of(' ');
  if (b == std::string_view::npos) return false;
  text = text.substr(b, e - b + 1);
  const char* first = text.data();
  const char* const last = text.data() + text.size();
  // One optional sign, then a digit or a decimal point: no "nan", "inf" or "+-5".
  const char* digits = first < last && (*first == '+' || *first == '-') ? first + 1 : first;
  if (digits == last || !(std::isdigit(static_cast<unsigned char>(*digits)) || *digits == '.')) return false;
  if (*first == '+') ++first;  // from_chars takes no "+"
  auto [ptr, ec] = std::from_chars(first, last, *out);
  // The number must reach the end of the text, so "12a" fails, and so does one beyond the range of
  // a double.
  return ec == std::errc() && ptr == last && std::isfinite(*out);
}

// Wants exactly the form 1999-12-31, with the parts at offsets 0, 5 and 8. Each part must be used
// up in full, and the day must exist in the calendar.
bool ParseIsoDate(std::string_view text, int* y, int* m, int* d) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
  auto num = [&](size_t at, size_t len, int* out) {
    auto [ptr, ec] = std::from_chars(text.data() + at, text.data() + at + len, *out);
    return ec == std::errc() && ptr == text.data() + at + len;
  };
  return num(0, 4, y) && num(5, 2, m) && num(8, 2, d) && afx::calendar::IsValidDate(*y, *m, *d);
}

// Gives the fewest digits that read back as the same double, so 0.1 comes out as "0.1" without a
// tail of digits, and the decimal sign is a point in every locale.
std::string ShortestNumber(double v) {
  char buf[64];
  auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, v);
  return ec == std::errc() ? std::string(buf, ptr) : std::string();
}

}  // namespace

CVelDaoRecordset::CVelDaoRecordset(CDaoDatabase* pDatabase) : CDaoRecordset(pDatabase) {}
CVelDaoRecordset::~CVelDaoRecordset() = default;

// The typed overloads further down hide the base class's functions of this name, so these forwards
// keep the variant forms callable on this class.
void CVelDaoRecordset::GetFieldValue(LPCTSTR lpszName, COleVariant& varValue) {
  CDaoRecordset::GetFieldValue(lpszName, varValue);
}
void CVelDaoRecordset::GetFieldValue(int nIndex, COleVariant& varValue) {
  CDaoRecordset::GetFieldValue(nIndex, varValue);
}
COleVariant CVelDaoRecordset::GetFieldValue(LPCTSTR lpszName) {
  return CDaoRecordset::GetFieldValue(lpszName);
}
COleVariant CVelDaoRecordset::GetFieldValue(int nIndex) { return CDaoRecordset::GetFieldValue(nIndex); }

CString CVelDaoRecordset::GetDefaultSQL() { return CDaoRecordset::GetDefaultSQL(); }

// The id is a position in the recordset, not a key stored in the record. Without a current
// position it is Null, which MoveToId refuses.
COleVariant CVelDaoRecordset::GetId() {
  long position = GetAbsolutePosition();
  if (position < 0) return COleVariant::Null();
  return COleVariant(static_cast<LONG>(position), VT_I4);
}

bool CVelDaoRecordset::MoveToId(COleVariant id) {
  if (id.vt != VT_I4 && id.vt != VT_I2) return false;
  long target = id.vt == VT_I4 ? id.lVal : id.iVal;
  if (target < 0) return false;
  // Noted before the move, so that a failed one can go back to the record that was current.
  long before = GetAbsolutePosition();
  try {
    SetAbsolutePosition(target);
    return true;
  } catch (CDaoException* e) {
    // An MFC exception caught by pointer belongs to the handler, which must release it.
    e->Delete();
    if (before >= 0) SetAbsolutePosition(before);
    return false;
  }
}

BOOL CVelDaoRecordset::GetColumnInfo(int index, tagParametryKolumny& info) {
  return FillColumnInfo(index, info, nullptr);
}

BOOL CVelDaoRecordset::GetExtColumnInfo(int index, tagExtParametryKolumny& info) {
  // The same structure goes in twice: once for the common members, once for the extended ones.
  return FillColumnInfo(index, info, &info);
}

// Both public forms end here; a null `ext` means that only the common members are wanted. The
// structures are left untouched when it returns FALSE.
BOOL CVelDaoRecordset::FillColumnInfo(int index, tagParametryKolumny& info, tagExtParametryKolumny* ext) {
  if (!IsOpen() || index < 0 || index >= GetFieldCount()) return FALSE;
  CDaoFieldInfo field;
  GetFieldInfo(index, field);
  info.strNazwa = field.m_strName;
  info.nTyp = field.m_nType;
  info.lRozmiar = field.m_lSize;
  if (ext != nullptr) {
    ext->chTypPola = field.m_chXbaseType;
    ext->nDlugosc = static_cast<short>(field.m_lLength);
    ext->nDziesietne = field.m_nDecimals;
  }
  return TRUE;
}

void CVelDaoRecordset::GetFieldValue(const char* name, double& value) {
  COleVariant v;
  CDaoRecordset::GetFieldValue(name, v);
  switch (v.vt) {
    case VT_EMPTY:
    case VT_NULL: value = 0; return;
    case VT_R8: value = v.dblVal; return;
    case VT_R4: value = v.fltVal; return;
    case VT_I2: value = v.iVal; return;
    case VT_I4: value = v.lVal; return;
    case VT_UI1: value = v.bVal; return;
    // True is -1, as in VARIANT_TRUE, and the int overload gives the same.
    case VT_BOOL: value = v.boolVal ? -1.0 : 0.0; return;
    case VT_DATE: value = v.date; return;
    // Currency is an integer count of ten-thousandths: 123450 stands for 12.345.
    case VT_CY: value = static_cast<double>(v.cyVal.int64) / 10000.0; return;
    case VT_BSTR: {
      double parsed = 0;
      if (v.TextView().empty()) {  // a blank text field, read as a blank one always was
        value = 0;
        return;
      }
      if (!ParseWholeNumber(v.TextView(), &parsed)) ThrowMismatch(name, "a number");
      value = parsed;
      return;
    }
    default: ThrowMismatch(name, "a number");
  }
}

void CVelDaoRecordset::GetFieldValue(const char* name, CString& value) {
  COleVariant v;
  CDaoRecordset::GetFieldValue(name, v);
  switch (v.vt) {
    case VT_EMPTY:
    case VT_NULL: value.Empty(); return;
    case VT_BSTR: value = CString(v.TextView()); return;
    case VT_R8: value = CString(ShortestNumber(v.dblVal)); return;
    case VT_I2: value.Format("%d", v.iVal); return;
    case VT_I4: value.Format("%d", static_cast<int>(v.lVal)); return;
    case VT_UI1: value.Format("%u", static_cast<unsigned>(v.bVal)); return;
    case VT_BOOL: value = v.boolVal ? "True" : "False"; return;
    case VT_DATE: {
      COleDateTime d(v.date);
      value = d.FormatIso();
      return;
    }
    default: ThrowMismatch(name, "text");
  }
}

void CVelDaoRecordset::GetFieldValue(const char* name, COleDateTime& value) {
  COleVariant v;
  CDaoRecordset::GetFieldValue(name, v);
  switch (v.vt) {
    case VT_EMPTY:
    case VT_NULL: return;
    case VT_DATE:
    // A plain number is taken as a day count, just like the variant's own date.
    case VT_R8: {
      // Only a value that names a day of years 100 to 9999 is a date.
      COleDateTime date(v.vt == VT_DATE ? v.date : v.dblVal);
      if (date.GetStatus() != COleDateTime::valid || date.GetYear() < 0) ThrowMismatch(name, "a date");
      value = date;
      return;
    }
    case VT_BSTR: {
      if (v.TextView().empty()) return;  // a blank text field: untouched, as a blank one always was
      int y = 0, m = 0, d = 0;
      COleDateTime date;
      // The order matters: SetDate gets its parts from ParseIsoDate and returns nonzero for a date
      // it cannot hold.
      if (!ParseIsoDate(v.TextView(), &y, &m, &d) || date.SetDate(y, m, d) != 0) ThrowMismatch(name, "a date");
      value = date;
      return;
    }
    default: ThrowMismatch(name, "a date");
  }
}

// Integer types return at once, as they fit. Doubles and texts leave the switch with `number` set
// and share the test below it.
void CVelDaoRecordset::GetFieldValue(const char* name, int& value) {
  COleVariant v;
  CDaoRecordset::GetFieldValue(name, v);
  double number = 0;
  switch (v.vt) {
    case VT_EMPTY:
    case VT_NULL: value = 0; return;
    case VT_BOOL: value = v.boolVal; return;
    case VT_I2: value = v.iVal; return;
    case VT_I4: value = v.lVal; return;
    case VT_UI1: value = v.bVal; return;
    case VT_R8: number = v.dblVal; break;
    case VT_BSTR:
      if (v.TextView().empty()) {  // a blank text field, read as a blank one always was
        value = 0;
        return;
      }
      if (!ParseWholeNumber(v.TextView(), &number)) ThrowMismatch(name, "a whole number");
      break;
    default: ThrowMismatch(name, "a whole number");
  }
  // "12.0" passes as 12, while "12.5" throws. The negated equality also catches NaN, and the
  // limits must be tested before the cast, since converting a double outside the range of int is
  // undefined.
  if (!(number == std::trunc(number)) || number < -2147483648.0 || number > 2147483647.0) {
    ThrowMismatch(name, "a whole number");
  }
  value = static_cast<int>(number);
}
