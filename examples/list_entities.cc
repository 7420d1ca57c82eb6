// list_entities: a host of the library in a few lines. It opens a source-1
// installation, lists its entities with their transfer state, makes the
// first pending one current, shows its periods and adds up the income
// column of its tax book (table KSIEGA) with the library's readers.
//
//   list_entities INSTALL-FOLDER
#include <cstdio>

#include "bookkeeping/lumo_param.h"
#include "core/tras_recordset.h"
#include "platform/dao/dao_exception.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: list_entities INSTALL-FOLDER\n");
    return 2;
  }
  CLumoParam source;
  source.SetPath(argv[1]);
  if (source.InitSourceDatabase() != 0) return 1;  // the library has shown why

  CArray<CString, CString> all, pending;
  source.GetIloscPodmiotow(&all);
  source.GetIloscNiePrzeniesionych(&pending);
  for (int i = 0; i < all.GetSize(); ++i) {
    source.SetAktiPodmiotDane(all[i]);
    bool is_pending = false;
    for (int j = 0; j < pending.GetSize(); ++j) is_pending = is_pending || pending[j] == all[i];
    std::printf("%s\t%s\t%s\n", all[i].GetString(), source.GetPodmiotName().GetString(),
                is_pending ? "pending" : "transferred");
  }
  if (pending.GetSize() == 0) return 0;

  source.SetAktiPodmiotDane(pending[0]);
  CArray<_tagROKINFO, _tagROKINFO> periods;
  if (source.LadujOkresy(periods) == 0) {
    for (int i = 0; i < periods.GetSize(); ++i) {
      std::printf("period %s: %s to %s\n", periods[i].szNazwa, periods[i].dtOd.FormatIso().GetString(),
                  periods[i].dtDo.FormatIso().GetString());
    }
  }

  try {
    CTrasRecordset book;  // takes the current source's database
    book.OpenPodmiotRecordset("KSIEGA", false);
    COleCurrency income;
    int rows = 0;
    for (; !book.IsEOF(); book.MoveNext(), ++rows) income += book.GetCurrency("PRZYCHOD");
    std::printf("%s: %d entries, income %s\n", pending[0].GetString(), rows, income.Format().GetString());
  } catch (CDaoException* e) {
    std::fprintf(stderr, "list_entities: %s\n", e->ErrorText().GetString());
    e->Delete();
    return 1;
  }
  return 0;
}
