/*
 * Reads an exported table's rows once and adds each to the tally of its month, or to a separate
 * one for rows without a date, then turns the tallies into figures in month order. Months are kept
 * as zero-padded YYYY-MM text, so that the map's text order is also time order. A host error while
 * reading becomes the result's problem text.
 */
#include "host/report/monthly_figures.h"

#include <cstdio>
#include <map>

#include "host/base/decimal_text.h"
#include "host/base/host_error.h"
#include "host/diff/diff_value.h"
#include "platform/afx/calendar.h"

namespace tras_host {
namespace {

// "YYYY-MM" of a date value (a day, or a date's text); empty for none.
std::string MonthOf(const FieldValue& v) {
  char buf[32];
  if (v.kind == FieldValue::Kind::kDate) {
    int y = 0, m = 0, d = 0;
    afx::calendar::DateFromSerial(static_cast<std::int32_t>(v.number), &y, &m, &d);
    std::snprintf(buf, sizeof buf, "%04d-%02d", y, m);
    return buf;
  }
  // The text 2024-03-05 gives 2024-03; shorter text, or text without a dash after four bytes,
  // counts as undated.
  if (v.kind == FieldValue::Kind::kText && v.bytes.size() >= 7 && v.bytes[4] == '-') return std::string(v.bytes.substr(0, 7));
  return std::string();
}

// Expects a month as MonthOf writes it; 2024-12 becomes 2025-01.
std::string NextMonth(const std::string& month) {
  int y = std::stoi(month.substr(0, 4)), m = std::stoi(month.substr(5, 2));
  if (++m > 12) m = 1, ++y;
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d-%02d", y, m);
  return buf;
}

struct Tally {
  std::uint64_t records = 0;
  std::vector<DecimalSum> sums;
};

void Count(Tally* t, const FieldValue* row, std::size_t sums) {
  ++t->records;
  t->sums.resize(sums);
  // row[0] is the date, so sum i is in row[1 + i]; a field without number text adds nothing,
  // though its record still counts.
  for (std::size_t i = 0; i < sums; ++i) {
    std::string n = NumberText(row[1 + i]);
    if (!n.empty()) t->sums[i].Add(n);
  }
}

MonthFigures FiguresOf(const std::string& month, const Tally& t, std::size_t sums) {
  MonthFigures f{month, t.records, {}};
  // A tally that met no row has no sums yet, so 0 is filled in to keep one per sum field.
  for (std::size_t i = 0; i < sums; ++i) f.sums.push_back(i < t.sums.size() ? t.sums[i].Text() : "0");
  return f;
}

}  // namespace

std::optional<MonthlyTable> MonthlyFiguresOf(DiffSide& exported, const SideTable& table,
                                             const std::vector<SideColumn>& declared) {
  MonthlyTable m;
  m.table = table.name;
  for (const SideColumn& c : declared) {
    if (c.type == 'D' && m.date_field.empty()) m.date_field = c.name;
    if ((c.type == 'N' || c.type == 'F') && c.decimals > 0) m.sum_fields.push_back(c.name);
  }
  if (m.date_field.empty()) return std::nullopt;
  std::vector<std::string> columns = {m.date_field};
  columns.insert(columns.end(), m.sum_fields.begin(), m.sum_fields.end());
  std::map<std::string, Tally> months;
  Tally undated;
  try {
    std::unique_ptr<StoredRows> rows = exported.Rows(table, columns, {});
    while (const FieldValue* row = rows->Next()) {
      std::string month = MonthOf(row[0]);
      Count(month.empty() ? &undated : &months[month], row, m.sum_fields.size());
    }
  } catch (const HostError& e) {
    m.problem = e.what();
    return m;
  }
  const std::size_t n = m.sum_fields.size();
  if (!months.empty()) {
    const std::string last = months.rbegin()->first;
    std::size_t span = 0;
    // Counting stops one past the limit: January 2000 to December 2019 is 240 months and is filled
    // without gaps, one month more takes the other branch.
    for (std::string at = months.begin()->first; at <= last && span <= kMaxChartMonths; at = NextMonth(at)) ++span;
    if (span <= kMaxChartMonths) {
      for (std::string at = months.begin()->first; at <= last; at = NextMonth(at)) {
        auto found = months.find(at);
        m.months.push_back(FiguresOf(at, found != months.end() ? found->second : Tally{}, n));
      }
    } else {
      for (const auto& [month, tally] : months) m.months.push_back(FiguresOf(month, tally, n));
    }
  }
  m.undated = undated.records;
  m.undated_sums = FiguresOf("", undated, n).sums;
  return m;
}

}  // namespace tras_host
