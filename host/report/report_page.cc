/*
 * Builds the page as one string: ReportPage joins the header, the installation, the tables and a
 * section per covered entity, and each part returns finished HTML, or an empty string where it can
 * be left out. Text from the data goes through Html where it is written here, while the chart
 * functions are handed it plain. Labels, CSS classes and data-k keys are literals and go in as
 * they are. A part whose facts carry a problem shows that text instead of its table.
 */
#include "host/report/report_page.h"

#include <cstdlib>

#include "host/base/code_page_notice.h"
#include "host/base/date_format.h"
#include "host/base/table_facts.h"
#include "host/report/html_text.h"
#include "host/report/report_style.h"
#include "host/report/svg_chart.h"
#include "platform/afx/quoted_bytes.h"

namespace tras_host {
namespace {

// text is escaped here, so callers pass it plain; HTML passed in would show its tags as text. With
// key the cell gets a data-k attribute naming its column, without it none.
std::string Td(const std::string& text, const char* key = nullptr) {
  return std::string("<td") + (key ? std::string(" data-k=\"") + key + "\"" : "") + ">" + Html(text) + "</td>";
}

std::string NumTd(long long n, const char* key = nullptr) {
  return std::string("<td class=\"n\"") + (key ? std::string(" data-k=\"") + key + "\"" : "") + ">" +
         std::to_string(n) + "</td>";
}

// A figure as exact text (a sum), right-aligned.
std::string FigureTd(const std::string& text) { return "<td class=\"n\">" + Html(text) + "</td>"; }

// tone is a CSS class and goes in unescaped, so it must be a literal, such as those StatusTone
// gives.
std::string Badge(const std::string& text, const char* tone) {
  return std::string("<span class=\"st ") + tone + "\">" + Html(text) + "</span>";
}

// text is written unescaped, so only literals may be passed, not names from the data.
std::string Th(const char* text, bool number = false) {
  return std::string("<th") + (number ? " class=\"n\"" : "") + " scope=\"col\">" + text + "</th>";
}

// FormatDate writes into buf and its result is taken as the length, so no terminator is needed; no
// serial gives empty text.
std::string Day(std::optional<std::int32_t> serial) {
  if (!serial) return std::string();
  char buf[kMaxDateChars];
  return std::string(buf, FormatDate(*serial, buf));
}

// One scale for the statuses of entities, exported tables and diffed tables. The match is exact,
// and a status not listed here, the empty one too, falls through to bad, so a new harmless status
// must be added by name.
const char* StatusTone(const std::string& status) {
  if (status == "ok" || status == "reads" || status == "same" || status == "pending") return "ok";
  if (status == "transferred") return "plain";
  if (status == "changed" || status == "added" || status == "removed" || status == "renumbered" || status == "salvaged") {
    return "warn";
  }
  return "bad";
}

std::string Card(const std::string& figure, const char* label, const char* tone = "") {
  return std::string("<div class=\"card ") + tone + "\"><b>" + Html(figure) + "</b>" + label + "</div>";
}

std::string Header(const ReportFacts& f) {
  std::string h = "<header><h1>Migration report: " + Html(f.install) + "</h1><p class=\"lead\">Source " +
                  Html(SourceKindName(f.kind)) + ", read from <span class=\"path\">" + Html(f.install) + "</span> on " +
                  Html(f.read_at) + " by " + Html(f.program) + ".</p><div class=\"cards\" id=\"summary\">";
  h += Card(std::to_string(f.entities.size()), f.data_sets ? "data sets" : "entities");
  h += Card(std::to_string(f.summary.tables), "tables checked");
  h += Card(std::to_string(f.summary.rows), "rows");
  h += Card(std::to_string(f.summary.damaged), "damaged tables", f.summary.damaged ? "bad" : "ok");
  h += Card(std::to_string(f.summary.errors), "other errors", f.summary.errors ? "bad" : "ok");
  h += Card(std::to_string(f.salvaged.size()), "values salvaged", f.salvaged.empty() ? "ok" : "bad");
  return h + "</div></header>";
}

std::string TextList(const std::vector<std::string>& items, const char* cls) {
  if (items.empty()) return std::string();
  std::string html = std::string("<ul class=\"") + cls + "\">";
  for (const std::string& item : items) html += "<li>" + Html(item) + "</li>";
  return html + "</ul>";
}

std::string InstallationSection(const ReportFacts& f) {
  std::string s = "<section id=\"installation\"><h2>The installation</h2><dl class=\"facts\"><dt>source</dt><dd>" +
                  Html(SourceKindName(f.kind)) + "</dd><dt>read from</dt><dd class=\"path\">" + Html(f.install) +
                  "</dd><dt>read on</dt><dd>" + Html(f.read_at) + "</dd></dl>";
  // Status is not shown for data sets, so its heading and its cell in each row below are left out
  // by the same flag; changing one alone would leave rows and headings with different columns.
  s += std::string("<h3>") + (f.data_sets ? "Data sets" : "Entities") + "</h3><table id=\"entities\"><thead><tr>" +
       Th("folder") + Th("name") + (f.data_sets ? "" : Th("status")) + "</tr></thead><tbody>";
  for (const InventoryEntity& e : f.entities) {
    s += "<tr data-folder=\"" + Html(e.folder) + "\">" + Td(e.folder, "folder") + Td(e.name, "name");
    if (!f.data_sets) s += "<td data-k=\"status\">" + Badge(e.status, StatusTone(e.status)) + "</td>";
    s += "</tr>";
  }
  s += "</tbody></table>" + TextList(f.problems, "problem") + TextList(f.warnings, "muted");
  return s + "</section>";
}

// Both branches must give the eight cells that TablesSection heads, in the same order.
std::string TableRow(const InventoryTable& t) {
  std::string row = "<tr data-place=\"" + Html(t.place) + "\" data-table=\"" + Html(t.name) + "\">" + Td(t.place, "place") +
                    Td(t.name, "table");
  // A table that did not open has no row count, code page or memo kind to show: those cells stay
  // empty, salvaged is 0 and the open error stands beside the badge, with t.info left unread.
  if (!t.opened) {
    return row + "<td class=\"n\" data-k=\"rows\"></td><td class=\"n\" data-k=\"deleted\"></td><td data-k=\"code_page\">" +
           "</td><td></td><td data-k=\"check\">" + Badge("does not open", "bad") + " " + Html(t.open_error) +
           "</td><td class=\"n\" data-k=\"salvaged\">0</td></tr>";
  }
  const CDaoCodePageInfo& cp = t.info.m_codePage;
  std::string memo = MemoKindText(t.info.m_nMemoKind);
  if (t.info.m_bMemoMissing) memo += " missing";
  if (!t.info.m_strMemoDamage.IsEmpty()) memo += " damaged: " + t.info.m_strMemoDamage.str();
  std::string check = t.Reads() ? Badge("reads", "ok") : Badge("damaged", "bad") + " " + Html(t.CheckText());
  // data-cp holds the bare code page number because the cell's text also says how it was found.
  // The rows are the live ones; deleted records have their own column.
  row += NumTd(t.LiveRows(), "rows") + NumTd(t.info.m_lDeletedCount, "deleted") +
         "<td data-k=\"code_page\" data-cp=\"" + std::to_string(cp.m_nCodePage) + "\">" + std::to_string(cp.m_nCodePage) +
         " <span class=\"muted\">" + Html(CodePageHow(cp)) + "</span></td>" + Td(memo, "memo") +
         "<td data-k=\"check\">" + check + "</td>" + NumTd(t.check.m_lSalvaged, "salvaged");
  return row + "</tr>";
}

std::string TablesSection(const ReportFacts& f) {
  std::string s = "<section id=\"tables-section\"><h2>Every table</h2><p class=\"muted\">Each table opened and every "
                  "field of every record read (deleted ones too), as <code>tras info</code> does.</p>"
                  "<table id=\"tables\"><thead><tr>" +
                  Th("place") + Th("table") + Th("rows", true) + Th("deleted", true) + Th("code page and how it was found") +
                  Th("memo") + Th("check") + Th("salvaged", true) + "</tr></thead><tbody>";
  for (const InventoryTable& t : f.tables) s += TableRow(t);
  s += "</tbody></table>";
  if (!f.salvaged.empty()) {
    s += "<h3>Values salvaged as null</h3><table id=\"salvaged\"><thead><tr>" + Th("table file") + Th("record", true) +
         Th("field") + Th("stored") + Th("what is wrong") + "</tr></thead><tbody>";
    for (const SalvagedFact& v : f.salvaged) {
      // stored was already quoted when it was gathered, so it needs only Html here, unlike the raw
      // bytes in ExportSalvagedPart.
      s += "<tr><td class=\"path\">" + Html(v.table_path) + "</td>" + NumTd(v.record) + Td(v.field) +
           "<td><code>" + Html(v.stored) + "</code></td>" + Td(v.why + "; delivered as null") + "</tr>";
    }
    s += "</tbody></table>";
  }
  return s + "</section>";
}

std::string PeriodsPart(const EntityFacts& e) {
  // No periods and no problem, as for fenn, which GatherPeriods skips, gives no heading either.
  if (e.periods.empty() && e.periods_problem.empty()) return std::string();
  std::string s = "<h3>Periods</h3>";
  if (!e.periods_problem.empty()) return s + "<p class=\"problem\">" + Html(e.periods_problem) + "</p>";
  std::vector<Span> spans;
  for (const PeriodFact& p : e.periods) {
    // A period without a first day has no place on the time line but keeps its row in the table
    // below.
    if (!p.first_day) continue;
    // The span must not end before it starts: with first day 45000, a missing last day or one of
    // 44990 gives 45000 to 45000. Its text still shows both days as stored, the missing one as
    // nothing.
    std::int32_t last = p.last_day.value_or(*p.first_day);
    std::string label = p.name.empty() ? p.year : p.name;
    spans.push_back({label, *p.first_day, last < *p.first_day ? *p.first_day : last, p.locked,
                     Day(p.first_day) + " to " + Day(p.last_day)});
  }
  s += TimeLine("The periods of " + e.folder + " on a time line", spans);
  s += "<table class=\"periods\"><thead><tr>" + Th("name") + Th("year", true) + Th("month", true) + Th("first day") +
       Th("last day") + Th("locked") + Th("approved") + "</tr></thead><tbody>";
  for (const PeriodFact& p : e.periods) {
    s += "<tr>" + Td(p.name) + "<td class=\"n\">" + Html(p.year) + "</td><td class=\"n\">" + Html(p.month) + "</td>" +
         Td(Day(p.first_day)) + Td(Day(p.last_day)) + Td(p.locked ? "yes" : "no") + Td(p.approved ? "yes" : "no") + "</tr>";
  }
  return s + "</tbody></table>";
}

// What tras_export says of the run that wrote the export.
std::string ExportRecordPart(const ExportRecord& r) {
  return "<dl class=\"facts\"><dt>written by</dt><dd>" + Html(r.program) + "</dd><dt>from</dt><dd class=\"path\">" +
         Html(r.install_path.empty() ? r.install : r.install_path) + "</dd><dt>started</dt><dd>" + Html(r.started) +
         "</dd><dt>ended</dt><dd>" + Html(r.ended) + "</dd><dt>whole</dt><dd>" +
         (r.whole ? Badge("yes", "ok") : Badge("no", "bad")) + "</dd><dt>options</dt><dd><code>" + Html(r.options) +
         "</code></dd></dl>";
}

std::string ExportSalvagedPart(const EntityFacts& e) {
  if (e.export_salvaged.empty()) return std::string();
  std::string s = "<p>Values the export delivered as null (<code>tras_salvaged</code>):</p><table class=\"export-salvaged\">"
                  "<thead><tr>" + Th("source file") + Th("record", true) + Th("field") + Th("stored") + Th("why") +
                  "</tr></thead><tbody>";
  for (const ExportedSalvage& v : e.export_salvaged) {
    // The order matters: the bytes are quoted first and the quoted text is then escaped, so the
    // references that Html adds are not themselves quoted.
    s += "<tr><td class=\"path\">" + Html(v.source_file) + "</td>" + NumTd(v.record) + Td(v.field) + "<td><code>" +
         Html(afx::QuotedBytes(v.stored)) + "</code></td>" + Td(v.reason) + "</tr>";
  }
  return s + "</tbody></table>";
}

std::string ExportPart(const EntityFacts& e) {
  std::string s = "<h3>What the export holds</h3>";
  if (!e.export_problem.empty()) return s + "<p class=\"problem\">" + Html(e.export_problem) + "</p>";
  s += "<p>In <span class=\"path\">" + Html(e.export_where) + "</span>.</p>";
  if (e.export_record) s += ExportRecordPart(*e.export_record);
  s += "<table class=\"export\"><thead><tr>" + Th("source file") + Th("target table") + Th("rows arrived", true) +
       Th("deleted left out", true) + Th("code page", true) + Th("salvaged", true) + Th("status") + Th("checksum") +
       "</tr></thead><tbody>";
  for (const ExportedTable& t : e.exported) {
    std::string status = Badge(t.status.empty() ? "?" : t.status, StatusTone(t.status));
    if (!t.error.empty()) status += " " + Html(t.error);
    // The code page cell is empty when none is recorded; a guessed one reads 1250 (guessed), and
    // an unset guess flag counts as not guessed.
    s += "<tr data-target=\"" + Html(t.target_table) + "\"><td class=\"path\">" + Html(t.source_file) + "</td>" +
         Td(t.target_table, "target") + NumTd(t.rows, "rows") + NumTd(t.deleted_left_out, "deleted_left_out") +
         "<td class=\"n\">" + (t.code_page ? std::to_string(*t.code_page) + (t.code_page_guessed.value_or(false) ? " (guessed)" : "") : "") +
         "</td>" + NumTd(t.salvaged_values, "salvaged") + "<td data-k=\"status\">" + status + "</td><td class=\"checksum\" data-k=\"checksum\"><code>" +
         Html(t.checksum) + "</code></td></tr>";
  }
  return s + "</tbody></table>" + ExportSalvagedPart(e);
}

// The first case that fits wins: an error's text, then the advice for a renumbered table, whose
// counts are not shown, then what known_same says. A table with none of these has an empty note.
std::string SinceNote(const TableDiff& t) {
  if (t.status == TableDiff::Status::kError) return t.error;
  if (t.status == TableDiff::Status::kRenumbered) {
    return "records renumbered (the table was packed): compare with tras diff --key " + t.table + "=FIELD";
  }
  if (t.known_same != nullptr) return std::string("known the same by its ") + t.known_same;
  return std::string();
}

std::string SincePart(const EntityFacts& e) {
  if (!e.since_given) return std::string();
  std::string s = "<h3>What changed since the trial</h3>";
  if (!e.since_problem.empty()) return s + "<p class=\"problem\">" + Html(e.since_problem) + "</p>";
  s += "<p>The trial's export <span class=\"path\">" + Html(e.since_where) + "</span> against the installation now, "
       "as <code>tras diff</code> compares them.</p><table class=\"since\"><thead><tr>" + Th("table") + Th("status") +
       Th("added", true) + Th("removed", true) + Th("changed", true) + Th("unchanged", true) + Th("note") +
       "</tr></thead><tbody>";
  for (const TableDiff& t : e.since) {
    // The counts of an uncounted, renumbered or failed table are left blank, since a 0 would say
    // that nothing was added or removed.
    bool counted = t.counted && t.status != TableDiff::Status::kRenumbered && t.status != TableDiff::Status::kError;
    auto count = [&](std::uint64_t n, const char* key) { return counted ? NumTd(static_cast<long long>(n), key) : "<td></td>"; };
    s += "<tr data-table=\"" + Html(t.table) + "\">" + Td(t.table) + "<td data-k=\"status\">" +
         Badge(StatusName(t.status), StatusTone(StatusName(t.status))) + "</td>" + count(t.counts.added, "added") +
         count(t.counts.removed, "removed") + count(t.counts.changed, "changed") + count(t.counts.unchanged, "unchanged") +
         Td(SinceNote(t)) + "</tr>";
  }
  return s + "</tbody></table>";
}

std::string MonthlyFigure(const MonthlyTable& m) {
  std::string s = "<div class=\"figure\" data-monthly=\"" + Html(m.table) + "\" data-date=\"" + Html(m.date_field) +
                  "\"><h3>" + Html(m.table) +
                  " by the month of " + Html(m.date_field) + "</h3>";
  // Only the outer div is open at this point, so this return closes one; the end of the method
  // closes two, the innermost div having been closed before the table.
  if (!m.problem.empty()) return s + "<p class=\"problem\">" + Html(m.problem) + "</p></div>";
  std::vector<Bar> records;
  for (const MonthFigures& f : m.months) records.push_back({f.month, static_cast<double>(f.records), std::to_string(f.records)});
  s += "<div class=\"figures\"><div><p class=\"chart-title\">Records per month</p>" +
       BarChart("Records of " + m.table + " per month", records);
  for (std::size_t i = 0; i < m.sum_fields.size(); ++i) {
    std::vector<Bar> sums;
    // Relies on each month having one sum per sum field, which FiguresOf ensures. The double is
    // the bar's value; the exact text goes along with it and is what the table prints.
    for (const MonthFigures& f : m.months) sums.push_back({f.month, std::strtod(f.sums[i].c_str(), nullptr), f.sums[i]});
    s += "<p class=\"chart-title\">Sum of " + Html(m.sum_fields[i]) + " per month</p>" +
         BarChart("Sum of " + m.sum_fields[i] + " of " + m.table + " per month", sums);
  }
  s += "</div><table class=\"monthly\"><thead><tr>" + Th("month") + Th("records", true);
  for (const std::string& f : m.sum_fields) {
    // Written out by hand because Th does not escape and the field name comes from the data.
    s += "<th class=\"n\" scope=\"col\" data-sum=\"" + Html(f) + "\">" + Html(f) + "</th>";
  }
  s += "</tr></thead><tbody>";
  for (const MonthFigures& f : m.months) {
    s += "<tr data-month=\"" + Html(f.month) + "\">" + Td(f.month) + NumTd(static_cast<long long>(f.records), "records");
    for (const std::string& sum : f.sums) s += FigureTd(sum);
    s += "</tr>";
  }
  // Records without a date appear only here, as a last row with an empty data-month; the charts
  // are drawn from m.months and leave them out, so the bars can add up to less than the table.
  if (m.undated > 0) {
    s += "<tr data-month=\"\">" + Td("no date") + NumTd(static_cast<long long>(m.undated), "records");
    for (const std::string& sum : m.undated_sums) s += FigureTd(sum);
    s += "</tr>";
  }
  return s + "</tbody></table></div></div>";
}

std::string EntitySection(const ReportFacts& f, const EntityFacts& e) {
  std::string s = "<section class=\"entity\" data-entity=\"" + Html(e.folder) + "\"><h2>" +
                  (f.data_sets ? "Data set " : "Entity ") + Html(e.folder) + (e.name.empty() ? "" : ": " + Html(e.name)) +
                  "</h2>";
  if (!e.status.empty()) s += "<p>Status: " + Badge(e.status, StatusTone(e.status)) + "</p>";
  s += PeriodsPart(e) + ExportPart(e) + SincePart(e);
  // Becomes true with the first figure, so that the heading and its explanation come a single
  // time, and not at all when no figure follows.
  bool any = false;
  for (const MonthlyTable& m : e.monthly) {
    // GatherMonthly leaves such an entry when the installation's side failed as a whole: it has a
    // problem but no table to head a figure with.
    if (m.date_field.empty()) {
      s += "<p class=\"problem\">" + Html(m.problem) + "</p>";
      continue;
    }
    if (!any) s += "<h3>Monthly figures</h3><p class=\"muted intro\">Per month of each table's first date field, from the "
                   "export's rows: the records, and the sums of its numbers with decimals, to tick against the old "
                   "program's monthly print-outs.</p>";
    any = true;
    s += MonthlyFigure(m);
  }
  return s + "</section>";
}

}  // namespace

std::string ReportPage(const ReportFacts& f) {
  // The policy lets the browser use nothing but inline styles and data: images. A script, a web
  // font or a linked style sheet added to the page would not run or load unless the policy is
  // changed too. kReportStyle goes in as it is, so it must not contain a closing style tag.
  std::string page =
      "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
      "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; style-src 'unsafe-inline'; img-src data:\">"
      "<title>Migration report: " +
      Html(f.install) + "</title><style>" + kReportStyle + "</style></head><body>";
  page += Header(f) + InstallationSection(f) + TablesSection(f);
  for (const EntityFacts& e : f.covered) page += EntitySection(f, e);
  // read_at was taken before the inventory began, so the footer gives the start of the gathering,
  // not the moment the page was finished.
  page += "<footer>Written by " + Html(f.program) + " on " + Html(f.read_at) +
          ". The figures are those of <code>tras info</code>, the export's own tables and <code>tras diff</code>."
          "</footer></body></html>\n";
  return page;
}

}  // namespace tras_host
