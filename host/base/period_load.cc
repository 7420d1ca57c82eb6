/*
 * Loads the periods through the parameters object and, only when that fails, looks for the cause:
 * first a missing field, then a table that does not read, and last a value out of range.
 */
#include "host/base/period_load.h"

#include "bookkeeping/ksiegowosc_param.h"
#include "host/base/host_error.h"
#include "host/base/shell_words.h"

namespace tras_host {

std::string LoadPeriods(CKsiegowoscParam& book, SourceKind kind, const std::string& install,
                        const std::string& entity, std::optional<long> from_year,
                        CArray<_tagROKINFO, _tagROKINFO>* periods) {
  // Both are set on every call, so a year from an earlier call on the same book does not linger.
  book.m_nFiltrRoku = from_year ? 1 : 0;
  book.m_nRokOd = from_year.value_or(0);
  if (book.LadujOkresy(*periods) == 0) return "";
  const char* table = kind == SourceKind::kLumo ? "MIESIACE" : "LATA";
  std::string folder = book.GetPodmiotPath().str();
  try {
    CheckSourceFields(kind, folder, table);
  } catch (const HostError& e) {
    // The check's own text is the whole answer here, without the words about loading the periods.
    return e.what();
  }
  std::string why = ProbeTable(folder, table);
  return "loading the periods of " + entity + " of " + install + " failed: " +
         (why.empty() ? std::string("the table ") + table + " of " + folder +
                            " holds a year or month out of range; check it with: tras table " + ShellPath(folder) +
                            " " + table
                      : why);
}

}  // namespace tras_host
