#include "periods/lumo_periods.h"

#include <cmath>
#include <cstdint>

#include "core/tras_recordset.h"
#include "imports/ordo/kv_strncpy.h"
#include "imports/veltools/vel_ole_date_time.h"
#include "platform/afx/locale_info.h"
#include "platform/dao/dao_exception.h"

namespace {

// Size of the buffer that the locale service writes a month name into.
constexpr int kMonthNameBuffer = 1024;

// a + b with two's-complement wrapping instead of signed overflow.
int WrappingAdd(int a, int b) {
  return static_cast<int>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

// Whether a number cut to a whole one lies in lo..hi (false for not-a-number).
bool WholeInRange(double whole, int lo, int hi) { return whole >= lo && whole <= hi; }

}  // namespace

int Lumo_DOSRok2KVRok(int nRok) { return WrappingAdd(nRok, nRok < 50 ? 2000 : 1900); }

int Lumo_KVRok2DOSRok(int nRok) { return WrappingAdd(nRok, nRok >= 2000 ? -2000 : -1900); }

CString Lumo_GetNazwaMies(int nMiesiac) {
  CString name;
  // Item 0x37 + n names a month only for 1..12; beyond that it would name
  // other locale items (13 an abbreviated January), so those get the number.
  int written = 0;
  if (nMiesiac >= 1 && nMiesiac <= 12) {
    char* buffer = name.GetBuffer(kMonthNameBuffer);
    written = GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SMONTHNAME1 + static_cast<LCTYPE>(nMiesiac - 1), buffer,
                             kMonthNameBuffer);
    name.ReleaseBuffer(written == 0 ? 0 : -1);
  }
  if (written == 0) name.Format("%d", nMiesiac);
  return name;
}

namespace {

// The period of one stored year that begins with `month`: named "2024,
// styczeń", the first and last day of that month, no variant, the lock flag
// of the month, no further value. False when a day cannot be made.
bool MakePeriod(int year, int month, bool locked, _tagROKINFO* record) {
  COleDateTime first_day;
  if (first_day.SetDateTime(year, month, 1, 0, 0, 0) != 0) return false;
  COleDateTime last_day;
  if (last_day.SetDateTime(year, month, CVelOleDateTime::GetMonthLastDayVel(year, month), 0, 0, 0) != 0) {
    return false;
  }
  CString text;
  text.Format("%d, %s", year, Lumo_GetNazwaMies(month).GetString());
  KVstrncpy(record->szNazwa, text, sizeof record->szNazwa);
  text.Format("%d", year);
  KVstrncpy(record->szRok, text, sizeof record->szRok);
  text.Format("%d", month);
  KVstrncpy(record->szMiesiac, text, sizeof record->szMiesiac);
  record->dtOd = first_day;
  record->dtDo = last_day;
  record->byWariant = 0;
  record->bBlokada = locked;
  record->oWartosc = COleCurrency();
  record->oWartosc.SetStatus(COleCurrency::null);
  record->bBOZatw = false;
  record->nRezerwa = 0;
  return true;
}

}  // namespace

// Month table "MIESIACE" of an entity, read in the order ROK, MIESIAC:
//   Field     Read as                    Meaning
//   ROK       number, cut to whole       stored year 0..99 (Lumo_DOSRok2KVRok)
//   MIESIAC   number, cut to whole       month 1..12
//   MBLOKADA  flag                       lock flag of the month
// One record per stored year: the first month of that year in the table.
int LoadLumoPeriods(const YearFilter& filter, CArray<_tagROKINFO, _tagROKINFO>& okresy) {
  okresy.SetSize(0, -1);
  try {
    CTrasRecordset set(nullptr);
    set.m_strSort = "ROK, MIESIAC";
    set.OpenPodmiotRecordset("MIESIACE", false);
    if (set.IsBOF() && set.IsEOF()) return 0;
    set.MoveFirst();
    int last_stored_year = -1;
    while (!set.IsEOF()) {
      const double stored_year = std::trunc(set.GetDouble("ROK"));
      const double month_number = std::trunc(set.GetDouble("MIESIAC"));
      const bool locked = set.GetBool("MBLOKADA");
      // Every row is checked, also those of a year already taken; the
      // numbers become ints only once they are known to be in range.
      if (!WholeInRange(stored_year, 0, 99) || !WholeInRange(month_number, 1, 12)) return -1;
      const int stored = static_cast<int>(stored_year);
      const int month = static_cast<int>(month_number);
      if (stored == last_stored_year) {
        set.MoveNext();
        continue;
      }
      last_stored_year = stored;
      const int year = Lumo_DOSRok2KVRok(stored);
      // A year before the first wanted one is remembered above, so its later
      // months are skipped as repeats.
      if (filter.Skips(year)) {
        set.MoveNext();
        continue;
      }

      _tagROKINFO record{};
      if (!MakePeriod(year, month, locked, &record)) return -1;
      okresy.Add(record);
      set.MoveNext();
    }
    return 0;
  } catch (CDaoException* e) {
    e->Delete();
    return -1;
  }
}
