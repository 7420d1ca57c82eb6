/*
 * Holds the page's whole appearance as one constant string of CSS, with nothing computed at run
 * time. The shared colours are named in :root and used through var(), both by the page's own
 * elements and by the charts, whose SVG marks get their colours through class names such as bar,
 * grid and span. General rules come first, then the narrow-screen block and the print block, which
 * override them by standing later at equal specificity. The header must be included here: its
 * extern declaration gives the constant external linkage, which a const at namespace scope lacks
 * by default.
 */
#include "host/report/report_style.h"

namespace tras_host {

// The raw string ends at the first )css" so that sequence must not occur in the text. SVG lines
// have no stroke by default, so the grid and base lines would vanish without their rules. Chart
// text of 11px is in viewBox units and scales with the drawing: a 960-unit chart shown 480 pixels
// wide has it at 5.5. Breaking anywhere lets long paths wrap but would also let columns shrink to
// a letter, which the td min-width prevents. When the narrow and print blocks both match, print
// must stay last for its zero body padding to win.
const char* const kReportStyle = R"css(
@page { size: A4; margin: 14mm 12mm 16mm; }
:root { --ink: #1c2530; --muted: #5a6673; --line: #d6dce2; --soft: #f3f5f8; --accent: #23549b;
        --ok: #1d6f38; --bad: #a8261d; --warn: #875800; }
* { box-sizing: border-box; }
html { -webkit-text-size-adjust: 100%; }
body { margin: 0 auto; max-width: 1120px; padding: 28px 32px 48px; color: var(--ink); background: #fff;
       font: 14px/1.45 "DejaVu Sans", "Liberation Sans", Arial, sans-serif; }
h1 { font-size: 24px; margin: 0 0 4px; }
h2 { font-size: 19px; margin: 34px 0 10px; padding-bottom: 4px; border-bottom: 2px solid var(--accent); }
h3 { font-size: 15px; margin: 22px 0 8px; }
p, dl, ul { margin: 6px 0 12px; }
.lead { color: var(--muted); margin-bottom: 18px; }
.muted { color: var(--muted); }
code, .path { font-family: "DejaVu Sans Mono", "Liberation Mono", monospace; font-size: 12.5px; }
.path, td, li, dd, h1, h2, h3 { overflow-wrap: anywhere; }
th { overflow-wrap: normal; }
td { min-width: 5.5em; }
.chart-title { margin: 8px 0 0; font-size: 12.5px; color: var(--muted); }
dl.facts { display: grid; grid-template-columns: max-content 1fr; gap: 2px 16px; }
dl.facts dt { color: var(--muted); }
dl.facts dd { margin: 0; }
.cards { display: flex; flex-wrap: wrap; gap: 10px; margin: 14px 0 6px; }
.card { flex: 1 1 130px; border: 1px solid var(--line); border-radius: 6px; padding: 8px 12px; background: var(--soft); }
.card b { display: block; font-size: 20px; }
.card.bad b { color: var(--bad); }
.card.ok b { color: var(--ok); }
table { border-collapse: collapse; width: 100%; margin: 6px 0 14px; font-size: 13px; }
th, td { border-bottom: 1px solid var(--line); padding: 4px 6px; text-align: left; vertical-align: top; }
th { background: var(--soft); font-weight: 600; }
td.checksum code { font-size: 10.5px; word-break: break-all; }
td.checksum { min-width: 9em; }
td.n, th.n { text-align: right; font-variant-numeric: tabular-nums; white-space: nowrap; }
.st { display: inline-block; padding: 0 6px; border-radius: 9px; font-size: 12px; font-weight: 600;
      border: 1px solid currentColor; white-space: nowrap; }
.st.ok { color: var(--ok); } .st.bad { color: var(--bad); } .st.warn { color: var(--warn); } .st.plain { color: var(--muted); }
.problem { color: var(--bad); }
svg.chart { display: block; width: 100%; height: auto; max-width: 100%; margin: 4px 0 10px; }
svg .bar { fill: var(--accent); }
svg .span { fill: #6f93c8; } svg .span.marked { fill: var(--accent); }
svg .grid { stroke: var(--line); stroke-width: 1; }
svg .base { stroke: var(--ink); stroke-width: 1; }
svg text { font: 11px "DejaVu Sans", "Liberation Sans", Arial, sans-serif; fill: var(--muted); }
svg text.label { fill: var(--ink); }
.figures { display: grid; grid-template-columns: minmax(0, 3fr) minmax(0, 2fr); gap: 18px; align-items: start; }
.figure { break-inside: avoid; }
footer { margin-top: 40px; color: var(--muted); font-size: 12px; }
@media (max-width: 760px) { .figures { grid-template-columns: minmax(0, 1fr); } body { padding: 16px; } }
@media print {
  body { max-width: none; padding: 0; font-size: 9.5pt; }
  h2 { break-after: avoid; margin-top: 18pt; }
  h3, .intro, .chart-title { break-after: avoid; }
  tr, .card, svg.chart, .figure { break-inside: avoid; }
  table { font-size: 8.5pt; }
  code, .path { font-size: 8pt; }
  .figures { grid-template-columns: minmax(0, 1fr); }
  .cards { gap: 6px; }
  .card { flex-basis: 70px; padding: 4px 8px; }
  .card b { font-size: 13pt; }
}
)css";

}  // namespace tras_host
