#include "periods/brix_periods.h"

#include <cstdint>

#include "core/tras_recordset.h"
#include "imports/ordo/kv_strncpy.h"
#include "platform/dao/dao_exception.h"

namespace {

constexpr std::int64_t kLongMax = 2147483647;
constexpr std::int64_t kLongMin = -kLongMax - 1;

// The number of a year text as atol reads it: leading white space skipped,
// an optional sign, then decimal digits up to the first other character; 0
// when there are none. A number beyond the 32-bit range stops at its end of
// the range, as strtol does, instead of wrapping.
LONG YearNumber(const CString& text) {
  const char* p = text.GetString();
  while (*p == ' ' || (*p >= '\t' && *p <= '\r')) ++p;
  bool negative = false;
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  std::int64_t value = 0;
  for (; *p >= '0' && *p <= '9'; ++p) {
    value = value * 10 + (*p - '0');
    if (value > -kLongMin) value = -kLongMin;
  }
  if (negative) value = -value;
  if (value > kLongMax) value = kLongMax;
  return static_cast<LONG>(value);
}

// The variant number: "lt_Wariant" cut toward zero to a 32-bit whole number
// (2.9 gives 2), of which the low 8 bits are kept (300 gives 44, -1 gives
// 255). A value with no 32-bit whole number (beyond the range) fails the row
// with CDaoException 3464, like any other field that cannot be read.
BYTE VariantNumber(CTrasRecordset& set) {
  LONG whole = set.GetLong("lt_Wariant");
  return static_cast<BYTE>(static_cast<std::uint32_t>(whole) & 0xFFu);
}

}  // namespace

int LoadBrixPeriods(const YearFilter& filter, CArray<_tagROKINFO, _tagROKINFO>& okresy) {
  okresy.SetSize(0, -1);
  CTrasRecordset set(nullptr);
  try {
    set.OpenPodmiotRecordset("lata", false);
    while (!set.IsEOF()) {
      CString rok = set.GetCString("lt_Rok");
      if (filter.Skips(YearNumber(rok))) {
        // A skipped row's other fields are not read.
        set.MoveNext();
        continue;
      }
      _tagROKINFO okres{};
      KVstrncpy(okres.szRok, rok.GetString(), static_cast<int>(sizeof okres.szRok));
      KVstrncpy(okres.szMiesiac, "", static_cast<int>(sizeof okres.szMiesiac));
      // A blank date field leaves the reader's target as it was: the valid
      // zero date of a new record, as GetDate gives for a blank field.
      set.GetFieldValue("lt_Od", okres.dtOd);
      set.GetFieldValue("lt_Do", okres.dtDo);
      okres.byWariant = VariantNumber(set);
      int zatwierdzony = 0;
      set.GetFieldValue("lt_bozatw", zatwierdzony);
      okres.bBOZatw = zatwierdzony != 0;
      okresy.Add(okres);
      set.MoveNext();
    }
    return 0;
  } catch (CDaoException* e) {
    e->Delete();
    return -1;
  }
}
