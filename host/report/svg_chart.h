// The report's charts, drawn by the program as inline SVG (no script, no
// font or file from elsewhere): bars per month of a table's records or of a
// sum, and the time line of an entity's periods. Each scales to the width
// of the page (a viewBox, width 100%); every text in it is escaped, and
// every bar carries its exact figure as a tooltip.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tras_host {

struct Bar {
  std::string label;  // "2024-01"
  double value = 0;   // for the drawing
  std::string text;   // the exact figure, as the table beside it shows it
};

// A bar chart with its title (also its accessible name).
std::string BarChart(const std::string& title, const std::vector<Bar>& bars);

struct Span {
  std::string label;
  std::int32_t first = 0;  // day serials
  std::int32_t last = 0;
  bool marked = false;  // drawn in the second colour (a locked period)
  std::string tip;      // its tooltip: the days it spans
};

// The spans on one time line, a row each, with the years marked.
std::string TimeLine(const std::string& title, const std::vector<Span>& spans);

}  // namespace tras_host
