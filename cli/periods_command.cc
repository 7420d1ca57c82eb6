/*
 * Lists the accounting periods of one entity. RunPeriods opens the source, selects the entity in
 * it, loads its periods and writes one entry for each, in the order of the loaded array. The steps
 * share one parameter object, book, so the entity is selected before the periods are loaded. Day
 * and Member turn the dates and fixed character arrays of a record into listing values and
 * strings.
 */
#include "cli/periods_command.h"

#include <charconv>
#include <cstring>

#include "bookkeeping/ksiegowosc_param.h"
#include "cli/listing_options.h"
#include "core/rok_info.h"
#include "host/base/date_format.h"
#include "host/base/host_error.h"
#include "host/base/period_load.h"
#include "host/base/source_session.h"
#include "host/format/listing_writer.h"

namespace tras_cli {
namespace {

// A day of a period; no value for the zero date, which a blank day field
// gives, and for a date that is not valid.
ListingValue Day(const COleDateTime& d) {
  if (d.GetStatus() != COleDateTime::valid || d.m_dt == 0.0) return ListingValue::None();
  char buf[kMaxDateChars];
  return ListingValue::Text(std::string(buf, FormatDate(d.m_dt, buf)));
}

// A fixed text member of the record, up to its terminating zero (or its end).
template <std::size_t N>
std::string Member(const char (&text)[N]) {
  return std::string(text, strnlen(text, N));
}

int RunPeriods(const ParsedArgs& args, OutputStream& out) {
  SourceKind kind = ParseSourceKind(args.positionals[0], false);
  const std::string& install = args.positionals[1];
  const std::string& entity = args.positionals[2];
  const ListingFormat format = ListingFormatOf(args);
  LONG from_year = 0;
  bool filter = false;
  if (auto y = args.Value("--from-year")) {
    auto r = std::from_chars(y->data(), y->data() + y->size(), from_year);
    // Refuses text with a tail: from "2023r" from_chars reads 2023 and stops before r.
    if (r.ec != std::errc() || r.ptr != y->data() + y->size()) {
      ThrowUsage("'" + *y + "' is no year for --from-year: give a four-digit year, e.g. --from-year 2023");
    }
    // Kept apart from the year, so that a missing option means no filter (nullopt) and not a
    // filter from year 0.
    filter = true;
  }
  std::unique_ptr<CTrasParam> param = OpenSource(kind, install);
  // The cast is not checked at run time: it holds as long as each source kind let through above
  // opens as a CKsiegowoscParam. param owns the object, so book is valid while param lives.
  auto& book = static_cast<CKsiegowoscParam&>(*param);
  SelectEntity(book, kind, install, entity);
  CArray<_tagROKINFO, _tagROKINFO> periods;
  std::string why = LoadPeriods(book, kind, install, entity, filter ? std::optional<long>(from_year) : std::nullopt, &periods);
  // LoadPeriods tells of a failure by a text, and an empty one means success. Tested before the
  // listing is begun, so a failure prints no header.
  if (!why.empty()) ThrowDataError(why);
  ListingWriter listing(out, format, {"name", "year", "month", "first_day", "last_day", "variant", "locked", "approved"},
                        true);
  for (int i = 0; i < periods.GetSize(); ++i) {
    const _tagROKINFO& p = periods[i];
    // The eight values stand in the order of the eight header names; a change to one list needs
    // the same in the other.
    listing.Entry({ListingValue::Text(Member(p.szNazwa)), ListingValue::Text(Member(p.szRok)),
                   ListingValue::Text(Member(p.szMiesiac)), Day(p.dtOd), Day(p.dtDo), ListingValue::Number(p.byWariant),
                   ListingValue::Logical(p.bBlokada), ListingValue::Logical(p.bBOZatw)});
  }
  return 0;
}

}  // namespace

const Command& PeriodsCommand() {
  static const Command kCommand{
      "periods", "lumo|brix INSTALL ENTITY [--from-year YEAR] [--format tsv|jsonl]", 3, 3, RunPeriods,
      "Lists the accounting periods of the entity whose folder is ENTITY, in the library's order:\n"
      "a header line, then per period its name, year, month, first and last day (YYYY-MM-DD,\n"
      "empty for a blank day), variant, and the locked and approved flags (true/false), separated\n"
      "by tabs; --format jsonl gives one object per period with the header's names as keys.",
      {{"--from-year", "YEAR", "leave out the periods of years before YEAR", false},
       ListingFormatOption()},
      {"tras periods lumo samples/LUMO firm0001", "tras periods brix samples/BRIX HURT01 --from-year 2023"},
  };
  return kCommand;
}

}  // namespace tras_cli
