// The monthly figures of an exported table, for the charts that a client
// ticks against the old program's monthly print-outs: per month of the
// table's first date field, the records and the exact sums of its numbers
// with decimals, read from the export's own rows (what arrived), the fields
// told by the installation's declarations (the export's SQLite columns do
// not say which text is a date, nor how many decimals a number has).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "host/diff/diff_side.h"
#include "host/report/report_facts.h"

namespace tras_host {

// The most months a chart spans without a gap; a table whose dates span
// more shows only the months that hold records.
constexpr std::size_t kMaxChartMonths = 240;

// The figures of table (its columns as the installation declares them), or
// nothing when it has no date field. Failures of the export are the
// figures' problem, not an exception.
std::optional<MonthlyTable> MonthlyFiguresOf(DiffSide& exported, const SideTable& table,
                                             const std::vector<SideColumn>& declared);

}  // namespace tras_host
